// Pixel-writer throughput against a plain fill in the same run (target: a
// whole-screen bar within 10 times the memset), whole-screen box files, a
// filled disc, and the radar's rings, spokes and target marks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/hosts/headless/headless.h"
#include "platform/machine/machine.h"
#include "svga/vbe_svga.h"

namespace {

// A machine in mode 101h that lives for the whole benchmark run.
void graphics_machine() {
  static std::unique_ptr<pc::HeadlessHost> host;
  if (host) return;
  std::string err;
  host = pc::HeadlessHost::from_script("wait 100000000\n", err);
  pc::reset_machine(host.get());
  initGRAPH(0x101);
}

void BM_BarcolorFullScreen(benchmark::State& state) {
  graphics_machine();
  int32_t color = 0;
  for (auto _ : state) {
    barcolor(0, 0, 639, 479, ++color, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_BarcolorFullScreen)->Unit(benchmark::kMicrosecond);

void BM_BarcolorXorFullScreen(benchmark::State& state) {
  graphics_machine();
  for (auto _ : state) {
    barcolor(0, 0, 639, 479, 0x55, 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_BarcolorXorFullScreen)->Unit(benchmark::kMicrosecond);

// The writer itself, one call a pixel, as lines and outlines use it.
void BM_PutpixelFullScreen(benchmark::State& state) {
  graphics_machine();
  int32_t color = 0;
  for (auto _ : state) {
    ++color;
    for (int16_t y = 0; y < 480; ++y)
      for (int16_t x = 0; x < 640; ++x) Putpixel(x, y, color, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_PutpixelFullScreen)->Unit(benchmark::kMicrosecond);

void BM_MemsetScreen(benchmark::State& state) {
  std::vector<uint8_t> screen(640 * 480);
  int color = 0;
  for (auto _ : state) {
    std::memset(screen.data(), ++color, screen.size());
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_MemsetScreen)->Unit(benchmark::kMicrosecond);

std::string box_file() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/bench_svga_box.img";
}

void BM_GetboxFullScreen(benchmark::State& state) {
  graphics_machine();
  const std::string name = box_file();
  for (auto _ : state) getbox(0, 0, 639, 479, name.c_str());
  std::remove(name.c_str());
}
BENCHMARK(BM_GetboxFullScreen)->Unit(benchmark::kMillisecond);

void BM_PutboxFullScreen(benchmark::State& state) {
  graphics_machine();
  const std::string name = box_file();
  getbox(0, 0, 639, 479, name.c_str());
  for (auto _ : state) {
    putbox(0, 0, 639, 479, name.c_str());
    benchmark::ClobberMemory();
  }
  std::remove(name.c_str());
}
BENCHMARK(BM_PutboxFullScreen)->Unit(benchmark::kMillisecond);

void BM_Circlefill100(benchmark::State& state) {
  graphics_machine();
  int32_t color = 0;
  for (auto _ : state) {
    circlefill(320, 240, 100, ++color);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Circlefill100)->Unit(benchmark::kMicrosecond);

// The range rings and bearing spokes of the radar screen: circles across two
// bank ends, where the window moves back and forth within a row pair.
void BM_RangeRings(benchmark::State& state) {
  graphics_machine();
  int32_t color = 0;
  for (auto _ : state) {
    ++color;
    for (int16_t r : {100, 75, 50, 25, 101, 102}) circle(488, 170, r, color);
    for (int i = 0; i < 16; ++i) {
      const double a = i * 0.3926990817;
      linecolor(488, 170, int16_t(488 + 100 * std::cos(a)), int16_t(170 + 100 * std::sin(a)),
                int16_t(color), 0);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RangeRings)->Unit(benchmark::kMicrosecond);

// Small marks as the targets and their trails draw them: dots, rings and discs.
void BM_TargetMarks(benchmark::State& state) {
  graphics_machine();
  int32_t color = 0;
  for (auto _ : state) {
    ++color;
    for (int16_t i = 0; i < 40; ++i) {
      const int16_t x = int16_t(390 + 5 * i), y = int16_t(80 + 4 * i);
      PutPixel640x480x256(x, y, color, 0);
      circle(x, int16_t(y + 10), 2, color);
      circlefill(int16_t(x + 8), y, 2, color);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TargetMarks)->Unit(benchmark::kMicrosecond);

}  // namespace
