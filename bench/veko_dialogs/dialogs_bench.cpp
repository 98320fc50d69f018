// Opening and closing each dialog of the radar program, the screen under it saved and
// restored: the keys that close it are waiting when it opens.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/hosts/headless/headless.h"
#include "platform/machine/machine.h"
#include "svga/ms_vbe.h"
#include "svga/vbe_color.h"
#include "svga/vbe_svga.h"
#include "svga/workpal.h"
#include "veko/custom.h"
#include "veko/veko_0.h"

namespace {

// The machine gets only a raw pointer to the host, so the caller must hold the returned owner for
// as long as the machine uses it.
std::unique_ptr<pc::HeadlessHost> boot() {
  std::string error;
  // The script presses no keys and only waits, about 27 hours of machine time at 60000 a minute,
  // so each benchmark queues its own.
  auto host = pc::HeadlessHost::from_script("wait 100000000\n", error);
  pc::reset_machine(host.get());
  mouse_setup = 1;
  must_show_mouse = 0;
  initGRAPH(0x101);
  CurrentBank = 0;
  setRGBpalette();
  // 640 is 3 * 199 + 43, so each row starts 43 values further on than the row above and
  // neighbouring rows differ.
  for (uint32_t i = 0; i < 640 * 480; ++i) pc::machine().video.vram[i] = uint8_t(i % 199);
  return host;
}

void escape() {
  pc::machine().press_key(27, 1);
}

void BM_About(benchmark::State& state) {
  // Booting stays outside the loop, so the mode set and the fill are not timed and the passes
  // share one machine.
  auto host = boot();
  for (auto _ : state) {
    escape();
    GioiThieu(130, 50);
  }
  // Cleared while the host still exists; its destruction on return would otherwise leave the
  // machine a dangling pointer.
  pc::machine().host = nullptr;
}
BENCHMARK(BM_About)->Unit(benchmark::kMillisecond);

// Down to entry 25, its sub-list open, then Escape.
void BM_AboutWithSubList(benchmark::State& state) {
  auto host = boot();
  for (auto _ : state) {
    pc::machine().press_extended(pc::scan::kEnd);
    for (int i = 0; i < 7; ++i) pc::machine().press_extended(pc::scan::kUp);
    pc::machine().press_extended(pc::scan::kRight);
    // Queued last, since keys are taken in order and an earlier Escape would come before the
    // moves.
    escape();
    GioiThieu(130, 50);
  }
  pc::machine().host = nullptr;
}
BENCHMARK(BM_AboutWithSubList)->Unit(benchmark::kMillisecond);

void BM_Help(benchmark::State& state) {
  auto host = boot();
  for (auto _ : state) {
    escape();
    TroGiup(150, 100);
  }
  pc::machine().host = nullptr;
}
BENCHMARK(BM_Help)->Unit(benchmark::kMillisecond);

void BM_Customize(benchmark::State& state) {
  auto host = boot();
  for (auto _ : state) {
    escape();
    Custom(150, 130);
  }
  pc::machine().host = nullptr;
}
BENCHMARK(BM_Customize)->Unit(benchmark::kMillisecond);

void BM_ColourPicker(benchmark::State& state) {
  auto host = boot();
  for (auto _ : state) {
    escape();
    benchmark::DoNotOptimize(getcolortable(150, 125, 290, 102));
  }
  pc::machine().host = nullptr;
}
BENCHMARK(BM_ColourPicker)->Unit(benchmark::kMillisecond);

}  // namespace
