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

TEST(LiveClock, RunsAheadUntilTheHorizonThenSleepsItOff) {
  LiveClock c;
  // Work below the horizon runs on, even well past the sleep threshold.
  EXPECT_EQ(c.advance(0, 10'000'000, 16'000'000), 0u);
  EXPECT_EQ(c.lead_ns(0), 10'000'000u);
  // A wait that ends before the horizon takes no real time.
  EXPECT_TRUE(c.skip_wait(15'000'000, 16'000'000));
  EXPECT_EQ(c.now_ns(), 15'000'000u);
  // An earlier time never turns the clock back.
  EXPECT_TRUE(c.skip_wait(12'000'000, 16'000'000));
  EXPECT_EQ(c.now_ns(), 15'000'000u);
  // One that reaches it is left to real time.
  EXPECT_FALSE(c.skip_wait(16'000'000, 16'000'000));
  EXPECT_EQ(c.now_ns(), 15'000'000u);
  // Reaching the horizon sleeps off the whole lead.
  EXPECT_EQ(c.advance(2'000'000, 1'000'000, 16'000'000), 14'000'000u);
  // Real time past machine time leaves no lead.
  EXPECT_EQ(c.lead_ns(20'000'000), 0u);
}

TEST(FramePacer, PresentsAtMostOnceAFrameAndLooksAgainAFrameOn) {
  // However often it is asked, a second holds at most 60 looks, presents
  // or not.
  FramePacer p;
  int looks = 0;
  for (uint64_t now = 0; now < 1'000'000; now += 1'000)
    if (p.due(now)) {
      p.looked(now, looks % 2 == 0);
      ++looks;
    }
  EXPECT_GE(looks, 59);
  EXPECT_LE(looks, 61);
  // A new size asks for a look at once.
  p.now();
  EXPECT_TRUE(p.due(1'000'001));
}

TEST(FramePacer, KeysTheProgramHasTakenArePresentedAtOnce) {
  FramePacer p;
  p.looked(1'000, true);
  const uint64_t next = 1'000 + kPresentEveryUs;
  EXPECT_EQ(p.next_us(), next);
  // Delivered at one service point and still there at the next: the
  // program has not handled them, nothing changes.
  p.keys(2'000, false, true);
  p.keys(2'100, true, true);
  EXPECT_FALSE(p.due(2'100));
  // Taken by the one after: a look there, and at every service point that
  // finds nothing, however soon after the last present.
  p.keys(2'200, false, false);
  EXPECT_TRUE(p.due(2'200));
  p.looked(2'200, false);
  EXPECT_TRUE(p.due(2'300));
  // What the program drew goes out; then a frame to the next look.
  p.looked(2'300, true);
  EXPECT_EQ(p.next_us(), 2'300 + kPresentEveryUs);
  // Looking at every service point ends a frame after the keys were taken.
  p.keys(50'000, false, true);
  p.keys(50'100, false, false);
  p.looked(50'100 + kPresentEveryUs, false);
  EXPECT_EQ(p.next_us(), 50'100 + 2 * kPresentEveryUs);
}

}  // namespace
}  // namespace pc
