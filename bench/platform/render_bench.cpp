// One frame of the window host: the screen through the DAC, and the check
// for a change that runs before it. Target: a 640 x 480 frame in 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/hosts/headless/headless.h"
#include "platform/hosts/view.h"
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
  pc::machine().take_damage();
  for (auto _ : state) benchmark::DoNotOptimize(pc::machine().take_damage());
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

namespace {

// What a present into a 2x window costs, the upload left out: the change
// check and drawing, for a screen changing as veko's idle main loop changes
// it. Kinds: 0 only the tick's pulse of entry 30 (shown on a ring of rows
// 40-300), 1 the pulse with the title fire and a table row, 2 everything.
void change_screen(int kind, int frame) {
  pc::Machine& m = pc::machine();
  m.dac.rgb[30 * 3] = uint8_t(frame & 63);
  if (kind >= 1) {
    for (int y = 0; y < 20; ++y) m.video.vram[y * 640 + (frame * 37 + y) % 600] ^= 0x11;
    for (int y = 418; y <= 438; ++y) m.video.vram[y * 640 + 100 + frame % 400] ^= 0x22;
    m.video.touched_banks |= 1u << 0 | 1u << (418 * 640 >> 16) | 1u << (438 * 640 >> 16);
  }
  if (kind == 2) m.video.start_y = uint16_t(frame & 1);
}

void screen_with_ring() {
  machine_in_mode(0x101);
  pc::Machine& m = pc::machine();
  for (uint32_t i = 0; i < 640 * 480; ++i) m.video.vram[i] = uint8_t(1 + i / 640 % 7);
  for (int y = 40; y <= 300; y += 3) m.video.vram[y * 640 + 480 + (y % 90)] = 30;
}

// The window host's path: changed parts from the palette indices.
void BM_PresentDamage2x(benchmark::State& state) {
  screen_with_ring();
  std::vector<uint32_t> window(1280 * 960);
  const pc::ViewRect r{0, 0, 1280, 960};
  pc::machine().take_damage();
  int frame = 0;
  for (auto _ : state) {
    change_screen(int(state.range(0)), ++frame);
    if (pc::machine().take_damage()) {
      const auto lut = pc::dac_colours(pc::machine().dac);
      for (const pc::ViewRect& a : pc::machine().damage.areas())
        pc::draw_indexed(pc::machine().damage.indices(), 640, lut, r, a, window.data(), 1280);
    }
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_PresentDamage2x)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The earlier path, for comparison in the same run: the whole frame through
// the DAC, then one band of rows from the first changed to the last scaled,
// every row when the DAC changed.
void BM_PresentWholeFrameBand2x(benchmark::State& state) {
  screen_with_ring();
  std::vector<uint8_t> shown(640 * 480);
  std::array<uint8_t, 768> dac{};
  std::vector<uint32_t> window(1280 * 960);
  pc::Frame f;
  int frame = 0;
  for (auto _ : state) {
    change_screen(int(state.range(0)), ++frame);
    const pc::Machine& m = pc::machine();
    int first = 0, last = 479;
    if (m.dac.rgb == dac && m.video.start_y == 0) {
      first = 480;
      last = -1;
      for (int y = 0; y < 480; ++y)
        if (std::memcmp(&shown[y * 640], &m.video.vram[y * 640], 640) != 0) {
          first = std::min(first, y);
          last = y;
        }
    }
    dac = m.dac.rgb;
    std::memcpy(shown.data(), m.video.vram.data(), shown.size());
    pc::render_frame(m, f);
    pc::scale_pixels(f.pixels.data(), 640, 480, {0, 0, 1280, 960}, window.data(), 1280, first,
                     last);
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_PresentWholeFrameBand2x)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
