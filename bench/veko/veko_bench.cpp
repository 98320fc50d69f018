// One pass of the radar's main loop (without its three 5 ms delays), the window host's look
// after it, and the spiral set-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/hosts/headless/headless.h"
#include "platform/hosts/view.h"
#include "platform/machine/machine.h"
#include "platform/machine/render.h"
#include "svga/vbe_svga.h"
#include "svga/workpal.h"
#include "veko/fire.h"
#include "veko/object.h"
#include "veko/scan.h"
#include "veko/struct.h"
#include "veko/table.h"
#include "veko/veko.h"

namespace {

std::unique_ptr<pc::HeadlessHost> host;

void pass() {
  for (C_MUCTIEU& t : c_muctieu) t.show();
  effect(488, 170);
  OnRoll();
  FIRE_XEL(0.2f, -3, 0, 30, 20, 16, 1);
}

// The radar screen after some minutes of running: every target well along its trajectory,
// so trajectories 4 and 6 have long trails.
void start_radar() {
  std::string err;
  host = pc::HeadlessHost::from_script("wait 100000000\n", err);
  pc::reset_machine(host.get());
  initGRAPH(0x101);
  setRGBpalette();
  Init();
  Initroll(488, 170, 100);
  showTABLE(6, 322);
  initThang(170, 172);
  uint16_t saved[6];
  for (int k = 0; k < 6; ++k) {
    saved[k] = PASS[k];
    PASS[k] = 1;
  }
  for (int i = 0; i < 120; ++i) pass();
  for (int k = 0; k < 6; ++k) PASS[k] = saved[k];
}

void BM_MainLoopPass(benchmark::State& state) {
  start_radar();
  for (auto _ : state) pass();
}
BENCHMARK(BM_MainLoopPass)->Unit(benchmark::kMicrosecond);

// A pass in which the beam catches a target: its table row and, with several targets shown,
// the marks of all six on the scan display of the mode.
void BM_MainLoopPassWithCatch(benchmark::State& state) {
  start_radar();
  const uint8_t mode = uint8_t(state.range(0));
  DoiQuet(mode);
  MultiShow = 0;
  int16_t k = 0;
  for (auto _ : state) {
    pass();
    show_caught(k);
    k = int16_t((k + 1) % 6);
  }
  MultiShow = 1;
}
BENCHMARK(BM_MainLoopPassWithCatch)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// What a window at scale `range(0)` does for a frame after a pass: the look for changes and
// the palette drawing of the changed parts. The tick's palette pulse comes every third pass.
void BM_LookAfterPass(benchmark::State& state) {
  start_radar();
  const int k = int(state.range(0));
  std::vector<uint32_t> window(size_t(640 * k) * 480 * k);
  const pc::ViewRect r{0, 0, 640 * k, 480 * k};
  pc::machine().take_damage();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pass();
    if (++n % 3 == 0) handler();
    state.ResumeTiming();
    if (!pc::machine().take_damage()) continue;
    const auto lut = pc::dac_colours(pc::machine().dac);
    for (const pc::ViewRect& a : pc::machine().damage.areas())
      pc::draw_indexed(pc::machine().damage.indices(), 640, lut, r, a, window.data(), 640 * k);
  }
  benchmark::DoNotOptimize(window.data());
}
BENCHMARK(BM_LookAfterPass)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A pass and the look after it, straight on or after a frame's sleep (range(0) ms): after a
// sleep this machine's caches and TLB are cold, and a pass costs several times more.
void BM_PassAfterSleep(benchmark::State& state) {
  start_radar();
  pc::machine().take_damage();
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    state.ResumeTiming();
    pass();
    pc::machine().take_damage();
  }
}
BENCHMARK(BM_PassAfterSleep)->Arg(0)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_initXoan(benchmark::State& state) {
  start_radar();
  for (auto _ : state) initXoan(170, 182);
}
BENCHMARK(BM_initXoan)->Unit(benchmark::kMillisecond);

}  // namespace
