// One frame of the window host: the screen through the DAC, and the check
// for a change that runs before it. Target: a 640 x 480 frame in 1 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/hosts/headless/headless.h"
#include "platform/hosts/sdl/sdl_view.h"
#include "platform/machine/machine.h"
#include "platform/machine/render.h"

namespace {

std::unique_ptr<pc::HeadlessHost> g_host;

void machine_in_mode(uint16_t mode) {
  std::string err;
  g_host = pc::HeadlessHost::from_script("", err);
  pc::reset_machine(g_host.get());
  pc::Regs r;
  r.ax = 0x4F02;
  r.bx = mode;
  pc::int86(0x10, r);
  pc::Machine& m = pc::machine();
  uint32_t x = 12345;
  for (auto& b : m.video.vram) b = uint8_t((x = x * 1103515245u + 12345u) >> 16);
  for (size_t i = 0; i < 4000; ++i) m.video.text[i] = uint8_t(i * 7 + 1);
}

void BM_RenderGraphics640x480(benchmark::State& state) {
  machine_in_mode(0x101);
  pc::Frame f;
  for (auto _ : state) {
    pc::render_frame(pc::machine(), f);
    benchmark::DoNotOptimize(f.pixels.data());
  }
}
BENCHMARK(BM_RenderGraphics640x480)->Unit(benchmark::kMicrosecond);

void BM_RenderText80x25(benchmark::State& state) {
  machine_in_mode(0x03);
  pc::Frame f;
  for (auto _ : state) {
    pc::render_frame(pc::machine(), f);
    benchmark::DoNotOptimize(f.pixels.data());
  }
}
BENCHMARK(BM_RenderText80x25)->Unit(benchmark::kMicrosecond);

// The check the host runs up to 60 times a second when nothing changed.
void BM_UnchangedCheckGraphics640x480(benchmark::State& state) {
  machine_in_mode(0x101);
  pc::ScreenWatch w;
  w.changed(pc::machine());
  for (auto _ : state) benchmark::DoNotOptimize(w.changed(pc::machine()));
}
BENCHMARK(BM_UnchangedCheckGraphics640x480)->Unit(benchmark::kMicrosecond);

}  // namespace

// The frame into a window twice its size, as the host shows it.
void BM_ScaleTwice640x480(benchmark::State& state) {
  machine_in_mode(0x101);
  pc::Frame f;
  pc::render_frame(pc::machine(), f);
  std::vector<uint32_t> window(1280 * 960);
  for (auto _ : state) {
    pc::scale_pixels(f.pixels.data(), 640, 480, {0, 0, 1280, 960}, window.data(), 1280);
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_ScaleTwice640x480)->Unit(benchmark::kMicrosecond);
