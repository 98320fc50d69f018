#include "platform/hosts/live_clock.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(LiveClock, PacesWorkCatchesUpAndEndsWaitsEarlyOnlyForInput) {
  LiveClock c;
  // Work a little ahead of real time runs on; more ahead sleeps it off.
  EXPECT_EQ(c.advance(0, 999'999), 0u);
  EXPECT_EQ(c.advance(100, 1'000'000), 1'999'899u);
  EXPECT_EQ(c.now_ns(), 1'999'999u);
  // Idle polls add up the same way.
  LiveClock idle;
  for (int i = 0; i < 49; ++i) EXPECT_EQ(idle.advance(0, kIdleStepNs), 0u);
  EXPECT_EQ(idle.advance(0, kIdleStepNs), 1'000'000u);

  // A wait reaches its time; one that input ends early stops at real time,
  // never before machine time or past the wait's end.
  LiveClock w;
  w.waited(30'000'000, 20'000'000);
  EXPECT_EQ(w.now_ns(), 20'000'000u);
  w.waited(25'000'000, 40'000'000);
  EXPECT_EQ(w.now_ns(), 25'000'000u);
  w.waited(10'000'000, 40'000'000);
  EXPECT_EQ(w.now_ns(), 25'000'000u);

  // Behind real time by up to the limit, machine time keeps its pace;
  // beyond it, machine time jumps to real time once.
  EXPECT_EQ(w.catch_up(25'000'000 + LiveClock::kCatchUpNs), 0u);
  EXPECT_EQ(w.catch_up(400'000'000), 375'000'000u);
  EXPECT_EQ(w.now_ns(), 400'000'000u);
  EXPECT_EQ(w.catch_up(400'000'000), 0u);
}

}  // namespace
}  // namespace pc
