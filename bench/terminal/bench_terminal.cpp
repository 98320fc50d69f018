// Encoding the text screen for the terminal.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/hosts/terminal/term_keys.h"
#include "platform/hosts/terminal/term_screen.h"

namespace {

// Every cell differs from its neighbours in character and colour: the
// worst case for the colour changes.
void fill(pc::TermFrame& f, int seed) {
  const char32_t kChars[] = {U'A', U'ư', U'─', U'☺', U'ệ', U'█', U'z', U'3'};
  for (int i = 0; i < 2000; ++i)
    f.cells[size_t(i)] = {kChars[(i + seed) % 8], uint8_t((i * 7 + seed) % 256)};
}

// A full redraw: clear, then all 2000 cells with their colours.
void BM_FullRedraw(benchmark::State& state) {
  pc::TermScreen screen;
  pc::TermFrame f;
  fill(f, 0);
  std::string out;
  for (auto _ : state) {
    out.clear();
    screen.invalidate();
    screen.update(f, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

// Every cell changed since the last frame, against the shadow.
void BM_AllCellsChanged(benchmark::State& state) {
  pc::TermScreen screen(pc::TermColours::Eight);
  pc::TermFrame a, b;
  fill(a, 0);
  fill(b, 1);
  std::string out;
  screen.update(a, out);
  bool flip = false;
  for (auto _ : state) {
    out.clear();
    screen.update(flip ? a : b, out);
    flip = !flip;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_AllCellsChanged)->Unit(benchmark::kMicrosecond);

// The banner row moving by one character, the rest unchanged.
void BM_BannerStep(benchmark::State& state) {
  pc::TermScreen screen;
  pc::TermFrame f;
  fill(f, 0);
  std::string out;
  screen.update(f, out);
  int step = 0;
  for (auto _ : state) {
    ++step;
    for (int c = 0; c < 80; ++c) f.cells[size_t(24 * 80 + c)].ch = U'a' + char32_t((c + step) % 26);
    out.clear();
    screen.update(f, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_BannerStep)->Unit(benchmark::kMicrosecond);

// A frame with nothing new: the cost of each 60 Hz look.
void BM_NothingChanged(benchmark::State& state) {
  pc::TermScreen screen;
  pc::TermFrame f;
  fill(f, 0);
  std::string out;
  screen.update(f, out);
  for (auto _ : state) benchmark::DoNotOptimize(screen.differs(f));
}
BENCHMARK(BM_NothingChanged)->Unit(benchmark::kMicrosecond);

void BM_DecodeKeys(benchmark::State& state) {
  const std::string typed = "Vi\xe1\xbb\x87t\x1b[A\x1bOB\x1b[1;5D\x1b[15~abc\r";
  pc::KeyDecoder d;
  std::vector<pc::PcKey> out;
  for (auto _ : state) {
    out.clear();
    d.feed(typed, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(typed.size()));
}
BENCHMARK(BM_DecodeKeys);

}  // namespace
