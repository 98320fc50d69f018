// The graphics library's test run: bars, lines and circles in store and XOR
// mode, a saved square put back elsewhere, the swatch strip, panning, a fade.
#include "platform/pc.h"
#include "svga/vbe_svga.h"

int pixen_main(int, char**) {
  initGRAPH(0x101);
  try {
    barcolor(100, 100, 540, 300, 4, 0);
    barcolor(200, 200, 440, 400, 1, 1);
    linecolor(100, 0, 540, 480, 14, 0);
    linecolor(0, 440, 640, 0, 15, 1);
    circle(300, 250, 150, 5);
    getbox(0, 0, 400, 400, "kel.img");
    pc::getch();

    clrscr(9, 0, 4);
    barcolor(20, 200, 620, 430, 12, 0);
    linecolor(0, 0, 540, 480, 14, 0);
    linecolor(0, 440, 640, 0, 15, 1);
    circle(300, 250, 220, 5);
    pc::getch();

    putbox(200, 50, 600, 450, "kel.img");
    pc::getch();

    colortable(60, 457, 477);
    // The view slides over video memory beyond the visible screen.
    for (int16_t i = 0; i < 500; ++i) {
      setdisplaystart(i, i);
      pc::delay(5);
    }
    for (int16_t i = 500; i > 0; --i) {
      setdisplaystart(i, i);
      pc::delay(5);
    }
    for (int16_t i = 0; i < 500; ++i) {
      setdisplaystart(int16_t(640 - i), i);
      pc::delay(5);
    }
    for (int16_t i = 500; i > 0; --i) {
      setdisplaystart(int16_t(640 - i), i);
      pc::delay(5);
    }

    DARK(3);
  } catch (...) {
    closeGRAPH(uint16_t(oldMode));
    throw;
  }
  closeGRAPH(uint16_t(oldMode));
  return 0;
}
