/*
 * Draws the six-row target table and later refreshes one row at a time. showTABLE paints the
 * frame, headings and row numbers; each runTABLE call then fills the row of MT_current with the
 * target's distance and bearing and moves the highlight there from the row in current. Both need
 * the same top-left corner, since each works out the row places from its own arguments.
 */
#include "veko/table.h"

#include "base/tcvn3.h"
#include "common/floatstring.h"
#include "platform/conv.h"
#include "svga/font.h"
#include "svga/vbe_list.h"
#include "svga/vbe_svga.h"
#include "veko/struct.h"

namespace {
// Screen positions, not offsets from the table's x: they suit the frame drawn at x = 6, which
// spans 6 to 333.
constexpr int16_t kColumns[4] = {82, 138, 196, 267};

void column_lines(int16_t top, int16_t bottom) {
  for (int16_t c : kColumns) linecolor(c, top, c, bottom, 8, 0);
}

void value(int16_t x, int16_t y, double v, uint8_t color) {
  char text[kFloatStringMax + 1];
  if (FloatString(text, v, 2)) outtextxyVN(x, y, text, color, 1, 10);
}
}  // namespace

void showTABLE(int16_t x, int16_t y) {
  MENU frame(x, y, int16_t(x + 327), int16_t(y + 153), "");
  frame.back = 194;
  frame.color = 5;
  frame.show(1, 0);
  outtextxyVN(int16_t(x + 10), int16_t(y + 49), "     Bảng các thông số của mục tiêu"_vn, 229, 14,
              50);
  outtextxyVN(int16_t(x + 5), int16_t(y + 5), "Mục tiêu  D(km)  P(độ)  V(km/h)  H(km)"_vn, 229, 1,
              50);
  for (int16_t k = 0; k < 6; ++k) {
    char n[17];
    pc::itoa(int16_t(k + 1), n, 10);
    outtextxyVN(int16_t(x + 42), int16_t(y + 20 * k + 30), n, Q_color[k], 1, 3);
    // Row k starts at the rule y + 20k + 28. The bars of runTABLE cover 29 to 47 and so leave the
    // rules intact.
    const int16_t ly = int16_t(y + 20 * k + 28);
    linecolor(int16_t(x + 2), ly, int16_t(frame.X - 2), ly, 8, 0);
  }
  column_lines(int16_t(frame.y + 2), int16_t(frame.Y - 2));
}

void runTABLE(int16_t xxxx, int16_t yyyy) {
  const int16_t m = MT_current;
  if (m < 0 || m > 5) return;
  auto row = [&](int16_t k) { return int16_t(yyyy + 20 * k); };
  // Repeats on the old row the closing bar of the earlier call, with equal bounds, colour and
  // mode; the two calls must stay alike.
  if (current >= 0) {
    barcolor(int16_t(xxxx + 2), int16_t(row(current) + 29), int16_t(xxxx + 320),
             int16_t(row(current) + 47), 224, 1);
    barcolor(int16_t(xxxx + 14), int16_t(row(current) + 31), int16_t(xxxx + 34),
             int16_t(row(current) + 45), 194, 0);
  }
  barcolor(int16_t(xxxx + 14), int16_t(row(m) + 31), int16_t(xxxx + 320), int16_t(row(m) + 45), 194,
           0);
  const uint8_t color = Q_color[m];
  // The bearing is shown in the opposite sense to p: p = 90 appears as 270.
  value(int16_t(xxxx + 134), int16_t(row(m) + 30), 360 - c_muctieu[m].p, color);
  value(int16_t(xxxx + 76), int16_t(row(m) + 30), c_muctieu[m].d, color);
  const char marker[] = {0x11, 0x10, 0};
  outtextxyVN(int16_t(xxxx + 15), int16_t(row(m) + 30), marker, 210, 224, 30);
  char n[17];
  pc::itoa(int16_t(m + 1), n, 10);
  outtextxyVN(int16_t(xxxx + 40), int16_t(row(m) + 30), n, color, 1, 30);
  outtextxyVN(int16_t(xxxx + 190), int16_t(row(m) + 30), " (User)  (Auto)", color, 1, 20);
  current = m;
  column_lines(int16_t(yyyy + 2), int16_t(yyyy + 151));
  // Comes last, so that the highlight goes over the finished row; current already equals m here.
  barcolor(int16_t(xxxx + 2), int16_t(row(current) + 29), int16_t(xxxx + 320),
           int16_t(row(current) + 47), 224, 1);
}
