// VEKO: the program entry, the first drawing of the screen and the main loop.
#include "veko/veko.h"

#include <string>

#include "platform/pc.h"
#include "svga/ms_vbe.h"
#include "svga/vbe_svga.h"
#include "svga/workpal.h"
#include "veko/custom.h"
#include "veko/fire.h"
#include "veko/object.h"
#include "veko/scan.h"
#include "veko/struct.h"
#include "veko/table.h"
#include "veko/veko_0.h"
#include "veko/veko_1.h"

namespace {

// Puts the tick vector and the video mode back on every way out, a Quit from a service point
// included.
class Session {
 public:
  // Mode 0x101 is the VBE mode of 640 x 480 in 256 colours. The tick vector stays untouched until
  // hook(), so the splash and the first drawing run without the handler.
  Session() { initGRAPH(0x101); }
  ~Session() {
    // Unless hook() has run, there is no saved vector to put back. The handler comes off before
    // the mode closes, so that no tick reaches it afterwards.
    if (hooked_) pc::setvect(0x1C, oldhandler);
    closeGRAPH(uint16_t(oldMode));
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void hook() {
    oldhandler = pc::getvect(0x1C);
    pc::setvect(0x1C, handler);
    hooked_ = true;
  }

 private:
  bool hooked_ = false;
};

void run_command(int16_t n, MENU* menu) {
  switch (n) {
    case 3:
    case 5:
      GioiHan(menu, n);
      break;
    case 4:
      DOI_CHIEU();
      break;
    case 6:
      GiamToc();
      break;
    case 8:
      TangToc();
      break;
    case 9:
      DoiQuet(3);
      break;
    case 10:
      DoiQuet(2);
      break;
    case 11:
      DoiQuet(1);
      break;
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
      // The six items run against the target order: n = 12 passes 5 and n = 17 passes 0.
      BAMSAT(int16_t(17 - n));
      break;
    case 18:
      BoBamSat();
      break;
    case 0:
      GioiThieu(130, 50);
      break;
    case 2:
      TroGiup(150, 100);
      break;
    case 7:
      Custom(150, 130);
      break;
    default:
      break;
  }
}

}  // namespace

void Init() {
  CuaSoChinh();
  static const QUYDAO paths[6] = {QuyDao1, QuyDao2, QuyDao3, QuyDao4, QuyDao5, QuyDao6};
  static const uint8_t blip[6] = {2, 3, 2, 2, 1, 2};
  static const int16_t origin[6][2] = {{407, 150}, {430, 300}, {390, 220},
                                       {400, 270}, {410, 170}, {393, 140}};
  for (int k = 0; k < 6; ++k) {
    C_MUCTIEU& t = c_muctieu[k];
    t.QuyDao = paths[k];
    t.s = blip[k];
    t.x0 = origin[k][0];
    t.y0 = origin[k][1];
    t.num = uint8_t(k);
    t.color = Q_color[k];
    // Both marks of target k take their radius from its blip size s, so a change in blip[] resizes
    // all three.
    fill[k].r = fil[k].r = t.s;
    fill[k].color = fil[k].color = Q_color[k];
  }
  KhungTren();
  circlefill(488, 170, 100, 0);
}

void Winproc(MENU* menu) {
  circlefill(488, 170, 3, 100);
  initThang(170, 172);
  MN_string.back = 1;
  MN_string.color = 30;
  for (;;) {
    for (C_MUCTIEU& t : c_muctieu) t.show();
    pc::delay(5);
    effect(488, 170);
    pc::delay(5);
    OnRoll();
    pc::delay(5);
    FIRE_XEL(0.2f, -3, 0, 30, 20, 16, 1);
    // Without a key the animation simply goes on; the three delays make a pass last at least 15
    // ms.
    if (!pc::kbhit()) continue;
    CHAR = char(pc::getch());
    if (CHAR == 27) return;
    const int16_t n = KEYPRESS(CHAR, menu);
    // Command numbers end at 18. Number 1 leaves the loop just as Escape does, so run_command has
    // no case for it.
    if (n < 0 || n > 18) continue;
    if (n == 1) return;
    run_command(n, menu);
  }
}

int veko_main(int argc, char** argv) {
  // Declared first, so that its destructor runs after those of the later locals.
  Session session;
  Msinit();
  // argv[0] is no path when the program was found through PATH; a stripped program file
  // keeps its picture in a section.
  const std::string self = pc::tail_data_file(pc::self_exe_path(), ".splash", kSplashBytes);
  LoadXEL(argc > 1 ? argv[1] : self.c_str());
  setRGBpalette();
  Sysmenu(SYSmenu, 0, 19);
  for (int16_t line = 480; line >= 0; --line) {
    setdisplaystart(0, line);
    pc::sound(350);
    pc::delay(2);
    pc::nosound();
  }
  Init();
  Sysmenu(SYSmenu, 0, 19);
  Initroll(488, 170, 100);
  showTABLE(6, 322);
  // Hooked only after the targets, the sweep and the table are set up, because ticks can arrive
  // from here on.
  session.hook();
  Winproc(SYSmenu);
  return 0;
}
