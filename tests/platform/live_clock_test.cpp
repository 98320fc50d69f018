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
  EXPECT_TRUE(c.run_ahead(15'000'000, 16'000'000));
  EXPECT_EQ(c.now_ns(), 15'000'000u);
  // An earlier time never turns the clock back.
  EXPECT_TRUE(c.run_ahead(12'000'000, 16'000'000));
  EXPECT_EQ(c.now_ns(), 15'000'000u);
  // One that reaches it is left to real time.
  EXPECT_FALSE(c.run_ahead(16'000'000, 16'000'000));
  EXPECT_EQ(c.now_ns(), 15'000'000u);
  // Reaching the horizon sleeps off the whole lead.
  EXPECT_EQ(c.advance(2'000'000, 1'000'000, 16'000'000), 14'000'000u);
  // Real time past machine time leaves no lead.
  EXPECT_EQ(c.lead_ns(20'000'000), 0u);
}

TEST(FrameBeat, ShowsAtMostOnceABeatAndAFrameDueWithinACalmSpell) {
  FrameBeat b;
  EXPECT_TRUE(b.due(0));
  b.shown(1'000);
  EXPECT_EQ(b.next_us(), 1'000 + kPresentEveryUs);
  // Not due now, but due within a wait that reaches the beat; shown early,
  // the next beat is a whole beat on, not a beat from the early show.
  EXPECT_FALSE(b.due(1'000 + kPresentEveryUs - 1));
  EXPECT_TRUE(b.due(1'000 + kPresentEveryUs));
  b.shown(5'000);
  EXPECT_EQ(b.next_us(), 1'000 + 2 * kPresentEveryUs);
  // Late, the beat starts again from the show.
  b.shown(1'000'000);
  EXPECT_EQ(b.next_us(), 1'000'000 + kPresentEveryUs);

  // However often it is asked, a second holds at most 60 shows.
  FrameBeat r;
  int shows = 0;
  for (uint64_t now = 0; now < 1'000'000; now += 1'000)
    if (r.due(now + 5'000)) {
      r.shown(now);
      ++shows;
    }
  EXPECT_LE(shows, 61);
  EXPECT_GE(shows, 59);
}

TEST(FrameBeat, AFrameBeforeItsBeatIsHeldShownEarlyOrKept) {
  using Send = FrameBeat::Send;
  constexpr uint64_t beat = 1'000 + kPresentEveryUs;
  struct Case {
    const char* what;
    uint64_t now, calm_until;
    bool hold, early;
    Send want;
  };
  const Case cases[] = {
      {"the beat has come", beat, beat, false, false, Send::kNow},
      {"the beat has come, held or not", beat + 5, beat, true, true, Send::kNow},
      {"calm past the beat, held", beat - 10'000, beat, true, true, Send::kAtBeat},
      {"calm past the beat, early", beat - 10'000, beat + 3, false, true, Send::kNow},
      {"calm past the beat, neither", beat - 10'000, beat + 3, false, false, Send::kNot},
      {"the screen changes before the beat", beat - 10'000, beat - 1, true, true, Send::kNot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameBeat b;
    b.shown(1'000);
    EXPECT_EQ(b.send(c.now, c.calm_until, c.hold, c.early), c.want);
  }
  // A frame held for its beat keeps the rate: the next beat is a beat on.
  FrameBeat b;
  b.shown(1'000);
  b.shown(b.next_us());
  EXPECT_EQ(b.next_us(), beat + kPresentEveryUs);
}

}  // namespace
}  // namespace pc
