// The banner tick runs 18 times a second whatever the program does, and a
// program waiting for a key must stay cheap while it moves.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/hosts/headless/headless.h"
#include "platform/machine/machine.h"
#include "textui/vd_ega.h"

namespace {

std::unique_ptr<pc::HeadlessHost> boot(const std::string& script) {
  std::string error;
  auto host = pc::HeadlessHost::from_script(script, error);
  pc::reset_machine(host.get());
  return host;
}

// One timer interrupt with the banner hooked: a rotation and 80 cells.
void BM_BannerTick(benchmark::State& state) {
  auto host = boot("wait 1000\n");
  _VECT();
  for (auto _ : state) {
    handler();
    benchmark::DoNotOptimize(pc::machine().video.text.data());
  }
  _RESETVECT();
  pc::machine().host = nullptr;
}
BENCHMARK(BM_BannerTick);

// A minute of machine time waiting for a key in the menu bar (getch), and
// in an edit field (its cursor flash polls the keyboard every 10 ms).
void BM_IdleMinute(benchmark::State& state) {
  const bool field = state.range(0) != 0;
  for (auto _ : state) {
    auto host = boot("wait 60000\nkey Esc\nwait 100\n");
    _VECT();
    if (field) {
      char text[8] = "abc";
      vd_getstring(10, 10, text, 5, 0);
    } else {
      pc::getch();
    }
    _RESETVECT();
    pc::machine().host = nullptr;
  }
  state.SetLabel(field ? "edit field" : "getch");
}
BENCHMARK(BM_IdleMinute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
