/*
 * Checks the square wave generator and the speaker by the samples they hand out, with no audio
 * device. The tests set a frequency, pull buffers through fill() and judge the numbers: sign
 * changes give the pitch, and samples at full amplitude give a tone's length without its fades.
 * State carries over from one fill() to the next, so the results depend on where the set() calls
 * fall between the buffers.
 */
#include "platform/hosts/sdl/square_wave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace pc {
namespace {

constexpr int kRate = 48000;
constexpr int16_t kAmp = 1000;

std::vector<int16_t> play(SquareWave& w, int n) {
  std::vector<int16_t> out(n);
  w.fill(out.data(), n);
  return out;
}

// Zero counts as not negative: silence adds no edges, but a low half fading out to zero adds one.
int sign_changes(const std::vector<int16_t>& s) {
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i) n += (s[i] < 0) != (s[i - 1] < 0);
  return n;
}

TEST(SquareWave, BuffersOfAnySizeJoinSeamlessly) {
  SquareWave whole(kRate, kAmp), pieces(kRate, kAmp);
  whole.set(440);
  pieces.set(440);
  const std::vector<int16_t> want = play(whole, 4800);
  std::vector<int16_t> got;
  // The sizes add up to 4800, the length of the uninterrupted run, so the two results can be
  // compared whole.
  for (int n : {1, 7, 100, 511, 4181}) {
    // A program calling sound() again with the tone already playing.
    pieces.set(440);
    const std::vector<int16_t> part = play(pieces, n);
    got.insert(got.end(), part.begin(), part.end());
  }
  EXPECT_EQ(got, want);
}

TEST(SquareWave, PlaysTheTonesFrequency) {
  for (unsigned hz : {100u, 440u, 1000u, 3000u}) {
    SquareWave w(kRate, kAmp);
    w.set(hz);
    // The fade-in is thrown away so that the counted second holds the steady tone alone; 440 Hz
    // then gives about 880 edges.
    play(w, w.ramp_samples());
    const int edges = sign_changes(play(w, kRate));  // one second
    EXPECT_NEAR(edges, 2 * int(hz), 2) << hz;
  }
}

TEST(SquareWave, FrequencyChangeKeepsThePhase) {
  SquareWave w(kRate, kAmp);
  w.set(1000);  // 24 samples a half period
  std::vector<int16_t> s = play(w, w.ramp_samples());
  // Into the low half of a period, a few samples past its edge.
  while (!(s.back() < 0 && s[s.size() - 2] >= 0)) s.push_back(play(w, 1)[0]);
  // With the low sample the loop stopped on, these make the 6 samples already played of the half
  // period's 24.
  play(w, 5);
  w.set(500);
  const std::vector<int16_t> after = play(w, 60);
  // The low half carries on at the new rate: (24 - 6) / 24 of 48 samples.
  int low = 0;
  while (low < int(after.size()) && after[low] < 0) ++low;
  EXPECT_NEAR(low, 36, 1);
}

TEST(SquareWave, StartsAndStopsWithoutAStep) {
  for (unsigned off : {0u, 30000u}) {  // silence, and a tone the rate cannot carry
    SquareWave w(kRate, kAmp);
    w.set(440);
    const std::vector<int16_t> start = play(w, w.ramp_samples());
    // The first sample may be at most one step of the ramp; the 1 makes up for the integer
    // division.
    EXPECT_LE(std::abs(start[0]), kAmp / w.ramp_samples() + 1);
    for (size_t i = 1; i < start.size(); ++i) EXPECT_GE(std::abs(start[i]), std::abs(start[i - 1]));
    EXPECT_EQ(std::abs(start.back()), kAmp);

    w.set(off);
    // Twice the ramp, so that the second half shows the silence lasting.
    const std::vector<int16_t> stop = play(w, 2 * w.ramp_samples());
    EXPECT_LT(std::abs(stop[0]), kAmp) << off;
    for (size_t i = 1; i < stop.size(); ++i)
      EXPECT_LE(std::abs(stop[i]), std::abs(stop[i - 1])) << off;
    EXPECT_EQ(stop[w.ramp_samples()], 0) << off;
    EXPECT_EQ(stop.back(), 0) << off;
  }
}

// Samples of sound (beyond the fade) in buffers of `buffer` samples, with
// `between` run before each one.
template <class F>
std::vector<int16_t> listen(Speaker& sp, int buffers, int buffer, F between) {
  std::vector<int16_t> all;
  for (int b = 0; b < buffers; ++b) {
    between(b);
    std::vector<int16_t> part(buffer);
    sp.fill(part.data(), buffer);
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

int sounding(const std::vector<int16_t>& s) {
  int n = 0;
  for (int16_t v : s) n += std::abs(v) == kAmp;
  return n;
}

TEST(Speaker, AToneTurnedOffAtOnceSoundsTheMinimum) {
  const int min = kRate * Speaker::kMinToneMs / 1000;
  for (int buffer : {128, 512, 4096}) {
    SCOPED_TRACE(buffer);
    Speaker sp(kRate, kAmp);
    const std::vector<int16_t> s = listen(sp, 3 + min / buffer, buffer, [&](int b) {
      // Both calls fall between two fills, so no sample is ever pulled while the tone is on.
      if (b == 1) sp.set(400), sp.set(0);
    });
    const int ramp = SquareWave(kRate, kAmp).ramp_samples();
    EXPECT_NEAR(sounding(s), min - ramp, 1);
    EXPECT_EQ(sounding(std::vector<int16_t>(s.begin(), s.begin() + buffer)), 0);
    // 400 Hz: an edge every 60 samples.
    EXPECT_NEAR(sign_changes(std::vector<int16_t>(s.begin() + buffer, s.begin() + buffer + min)),
                min / 60, 1);
  }
}

TEST(Speaker, SeveralTonesBeforeOneBufferSoundOnceAsTheLast) {
  Speaker sp(kRate, kAmp);
  // These 1536 samples, 32 ms, have to cover the minimum tone, because the range checked below
  // runs to begin() + min.
  const std::vector<int16_t> s = listen(sp, 3, 512, [&](int b) {
    if (b == 0)
      for (unsigned hz : {1000u, 0u, 400u, 0u, 400u, 0u}) sp.set(hz);
  });
  const int min = kRate * Speaker::kMinToneMs / 1000;
  EXPECT_NEAR(sounding(s), min - SquareWave(kRate, kAmp).ramp_samples(), 1);
  // An edge every 60 samples means 400 Hz; the 1000 Hz tone set first would give one every 24.
  EXPECT_NEAR(sign_changes(std::vector<int16_t>(s.begin(), s.begin() + min)), min / 60, 1);
}

TEST(Speaker, AToneLeftOnPlaysOnAndStopsWhenTurnedOff) {
  Speaker sp(kRate, kAmp);
  const std::vector<int16_t> s = listen(sp, 10, 512, [&](int b) {
    if (b == 0) sp.set(400);
    if (b == 6) sp.set(0);
  });
  const int ramp = SquareWave(kRate, kAmp).ramp_samples();
  EXPECT_NEAR(sounding(s), 6 * 512 - ramp, 1);
  EXPECT_EQ(s.back(), 0);
}

}  // namespace
}  // namespace pc
