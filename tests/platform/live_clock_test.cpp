#include "platform/hosts/live_clock.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

using namespace std::chrono_literals;

TEST(LiveClock, PacesWorkCatchesUpAndEndsWaitsEarlyOnlyForInput) {
  LiveClock c;
  // Work a little past real time runs on; further past sleeps it off.
  EXPECT_EQ(c.advance(0ns, 999'999ns), 0ns);
  EXPECT_EQ(c.advance(100ns, 1'000'000ns), 1'999'899ns);
  EXPECT_EQ(c.now(), 1'999'999ns);
  // Idle polls add up the same way.
  LiveClock idle;
  for (int i = 0; i < 49; ++i) EXPECT_EQ(idle.advance(0ns, kIdleStep), 0ns);
  EXPECT_EQ(idle.advance(0ns, kIdleStep), 1'000'000ns);

  // A wait reaches its time; one that input ends early stops at real time,
  // never before machine time or past the wait's end.
  LiveClock w;
  w.waited(30'000'000ns, 20'000'000ns);
  EXPECT_EQ(w.now(), 20'000'000ns);
  w.waited(25'000'000ns, 40'000'000ns);
  EXPECT_EQ(w.now(), 25'000'000ns);
  w.waited(10'000'000ns, 40'000'000ns);
  EXPECT_EQ(w.now(), 25'000'000ns);

  // Behind real time by up to the limit, machine time keeps its pace;
  // beyond it, machine time jumps to real time once.
  EXPECT_EQ(w.catch_up(25'000'000ns + LiveClock::kCatchUp), 0ns);
  EXPECT_EQ(w.catch_up(400'000'000ns), 375'000'000ns);
  EXPECT_EQ(w.now(), 400'000'000ns);
  EXPECT_EQ(w.catch_up(400'000'000ns), 0ns);
}

TEST(LiveClock, RunsOnUntilTheNextFrameThenSleepsItOff) {
  LiveClock c;
  // Work before the next frame runs on, even well past the sleep threshold.
  EXPECT_EQ(c.advance(0ns, 10'000'000ns, 16'000'000ns), 0ns);
  EXPECT_EQ(c.lead(0ns), 10'000'000ns);
  // A wait that ends before the next frame takes no real time.
  EXPECT_TRUE(c.skip_wait(15'000'000ns, 16'000'000ns));
  EXPECT_EQ(c.now(), 15'000'000ns);
  // An earlier time never turns the clock back.
  EXPECT_TRUE(c.skip_wait(12'000'000ns, 16'000'000ns));
  EXPECT_EQ(c.now(), 15'000'000ns);
  // One that reaches it is left to real time.
  EXPECT_FALSE(c.skip_wait(16'000'000ns, 16'000'000ns));
  EXPECT_EQ(c.now(), 15'000'000ns);
  // Reaching the next frame sleeps off the whole lead.
  EXPECT_EQ(c.advance(2'000'000ns, 1'000'000ns, 16'000'000ns), 14'000'000ns);
  // Real time past machine time leaves no lead.
  EXPECT_EQ(c.lead(20'000'000ns), 0ns);
}

TEST(FramePacer, PresentsAtMostOnceAFrameAndLooksAgainAFrameOn) {
  // However often it is asked, a second holds at most 60 looks, presents
  // or not.
  FramePacer p;
  int looks = 0;
  for (RealTime now{}; now < 1s; now += 1ms)
    if (p.due(now)) {
      p.looked(now, looks % 2 == 0);
      ++looks;
    }
  EXPECT_GE(looks, 59);
  EXPECT_LE(looks, 61);
  // A new size asks for a look at once.
  p.now();
  EXPECT_TRUE(p.due(1'000'001us));
}

TEST(FramePacer, KeysTheProgramHasTakenArePresentedAtOnce) {
  FramePacer p;
  p.looked(1'000us, true);
  const RealTime next = 1'000us + kFramePeriod;
  EXPECT_EQ(p.next(), next);
  // Delivered at one service point and still there at the next: the
  // program has not handled them, nothing changes.
  p.keys(2'000us, false, true);
  p.keys(2'100us, true, true);
  EXPECT_FALSE(p.due(2'100us));
  // Taken by the one after: a look there, and at every service point that
  // finds nothing, however soon after the last present.
  p.keys(2'200us, false, false);
  EXPECT_TRUE(p.due(2'200us));
  p.looked(2'200us, false);
  EXPECT_TRUE(p.due(2'300us));
  // What the program drew goes out; then a frame to the next look.
  p.looked(2'300us, true);
  EXPECT_EQ(p.next(), 2'300us + kFramePeriod);
  // Looking at every service point ends a frame after the keys were taken.
  p.keys(50'000us, false, true);
  p.keys(50'100us, false, false);
  p.looked(50'100us + kFramePeriod, false);
  EXPECT_EQ(p.next(), 50'100us + 2 * kFramePeriod);
}

}  // namespace
}  // namespace pc
