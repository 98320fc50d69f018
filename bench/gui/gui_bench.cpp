// The mouse event routine: a move restores, saves and draws 16 x 16 pixels; a button event
// without movement costs nothing. Drawing a raised button with its caption.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/hosts/headless/headless.h"
#include "platform/machine/machine.h"
#include "svga/ms_vbe.h"
#include "svga/vbe_list.h"
#include "svga/vbe_svga.h"

namespace {

std::unique_ptr<pc::HeadlessHost> boot() {
  std::string error;
  auto host = pc::HeadlessHost::from_script("wait 100000\n", error);
  pc::reset_machine(host.get());
  mouse_setup = 1;
  must_show_mouse = 0;
  initGRAPH(0x101);
  CurrentBank = 0;
  Msinit();
  Msshow();
  return host;
}

void BM_CursorMove(benchmark::State& state) {
  auto host = boot();
  pc::Regs r;
  int16_t x = 0;
  for (auto _ : state) {
    x = int16_t((x + 1) % 600);
    r.cx = uint16_t(x);
    r.dx = 200;
    handle_inter_asm(r);
  }
  Mshide();
  pc::machine().host = nullptr;
}
BENCHMARK(BM_CursorMove);

void BM_ButtonEventWithoutMove(benchmark::State& state) {
  auto host = boot();
  pc::Regs r;
  r.cx = uint16_t(mouse_posx);
  r.dx = uint16_t(mouse_posy);
  for (auto _ : state) handle_inter_asm(r);
  Mshide();
  pc::machine().host = nullptr;
}
BENCHMARK(BM_ButtonEventWithoutMove);

void BM_ButtonShow(benchmark::State& state) {
  auto host = boot();
  Mshide();
  MENU m(341, 450, 433, 475, "Trogiup");
  for (auto _ : state) m.show(1, 1);
  pc::machine().host = nullptr;
}
BENCHMARK(BM_ButtonShow);

}  // namespace
