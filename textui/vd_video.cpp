// Direct writes into the colour text cells, the banner tick and the BIOS
// services of the toolkit.
#include <cstring>

#include "base/tcvn3.h"
#include "common/t_font.h"
#include "vd_ega.h"

// Paints 80-column colour text straight into video memory, where a cell is a character byte
// followed by an attribute byte. Cell, line and bar routines share one offset calculation that
// wraps at 64 KB but does not clip to the screen. A second part keeps a banner string that a timer
// hook rotates in place and redraws; its text pointer, position and length limit are globals read
// on each redraw. _VECT must run before _RESETVECT has anything to restore. The rest asks the BIOS
// for fonts, cursor shape and keyboard rate.
uint32_t vd_video = pc::far_address(0xB800, 0);

char vd_FRAME0[7] = {' ', ' ', ' ', ' ', ' ', ' ', 0};
// Order of the six glyphs, as vd_frame indexes them: top left, horizontal, top right, vertical,
// bottom left, bottom right.
char vd_FRAME1[7] = {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9', 0};
char vd_FRAME2[7] = {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC', 0};

namespace {

// Base of the screen segment; offsets into it are taken modulo 64 KB, so
// every 16-bit offset stays inside.
inline uint8_t* screen() {
  return pc::MK_FP(uint16_t(vd_video >> 16), 0);
}
inline uint16_t offset_of(int x, int y) {
  // A row is 80 cells of 2 bytes, so x = 5, y = 2 gives 160 * 2 + 2 * 5 = 330, with the attribute
  // at 331.
  return uint16_t(uint16_t(vd_video) + 160 * y + 2 * x);
}
inline uint8_t& char_at(uint8_t x, uint8_t y) {
  return screen()[offset_of(x, y)];
}
inline uint8_t& attr_at(uint8_t x, uint8_t y) {
  // Adding 1 promotes the offset to int, so it is cut back to 16 bits to keep the wrap.
  return screen()[uint16_t(offset_of(x, y) + 1)];
}

// Applies a cell writer to a run of cells.
template <typename Op>
void line(uint8_t from, uint8_t at, uint8_t to, uint8_t horizontal, Op op) {
  // Both ends are included, and from > to writes nothing. The counter is an int because an 8-bit
  // one could never pass to = 255.
  for (int i = from; i <= to; ++i)
    if (horizontal)
      op(uint8_t(i), at);
    else
      op(at, uint8_t(i));
}

}  // namespace

// Only the starting offset wraps; a caller walking on from the returned pointer moves linearly
// through memory.
uint8_t* vd_PTR(int8_t x, int8_t y) {
  return screen() + offset_of(x, y);
}

void vd_showchar(uint8_t x, uint8_t y, uint8_t c) {
  char_at(x, y) = c;
}
void vd_showcolor(uint8_t x, uint8_t y, uint8_t c) {
  uint8_t& a = attr_at(x, y);
  // Replaces the low nibble only: attribute 0x1E with c = 0x04 becomes 0x14.
  a = uint8_t((a & 0xF0) | (c & 0x0F));
}
void vd_showback(uint8_t x, uint8_t y, uint8_t c) {
  uint8_t& a = attr_at(x, y);
  // The background is taken from the high nibble of c, so colour 4 is passed as 0x40; 0x1E then
  // becomes 0x4E.
  a = uint8_t((a & 0x0F) | (c & 0xF0));
}
void vd_showvideo(uint8_t x, uint8_t y, uint8_t c) {
  attr_at(x, y) = c;
}
void vd_showcolorxor(uint8_t x, uint8_t y, uint8_t c) {
  attr_at(x, y) ^= uint8_t(c & 0x0F);
}
void vd_showbackxor(uint8_t x, uint8_t y, uint8_t c) {
  attr_at(x, y) ^= uint8_t(c & 0xF0);
}
void vd_showvideoxor(uint8_t x, uint8_t y, uint8_t c) {
  // Applying the same value twice restores the old attribute, so a highlight can be removed
  // without saving it.
  attr_at(x, y) ^= c;
}
uint8_t vd_getchar(uint8_t x, uint8_t y) {
  return char_at(x, y);
}
uint8_t vd_getcolor(uint8_t x, uint8_t y) {
  return attr_at(x, y) & 0x0F;
}
uint8_t vd_getback(uint8_t x, uint8_t y) {
  // Stays in the high nibble, the form vd_showback expects.
  return attr_at(x, y) & 0xF0;
}
uint8_t vd_getvideo(uint8_t x, uint8_t y) {
  return attr_at(x, y);
}

// The fixed coordinate is the second argument: horizontal runs cover (from, at) to (to, at),
// vertical ones (at, from) to (at, to).
void vd_linechar(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal) {
  line(from, at, to, horizontal, [value](uint8_t x, uint8_t y) { vd_showchar(x, y, value); });
}
void vd_linecolor(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal) {
  line(from, at, to, horizontal, [value](uint8_t x, uint8_t y) { vd_showcolor(x, y, value); });
}
void vd_lineback(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal) {
  line(from, at, to, horizontal, [value](uint8_t x, uint8_t y) { vd_showback(x, y, value); });
}
void vd_linevideo(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal) {
  line(from, at, to, horizontal, [value](uint8_t x, uint8_t y) { vd_showvideo(x, y, value); });
}
void vd_linecolorxor(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal) {
  line(from, at, to, horizontal, [value](uint8_t x, uint8_t y) { vd_showcolorxor(x, y, value); });
}
void vd_linebackxor(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal) {
  line(from, at, to, horizontal, [value](uint8_t x, uint8_t y) { vd_showbackxor(x, y, value); });
}
void vd_linevideoxor(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal) {
  line(from, at, to, horizontal, [value](uint8_t x, uint8_t y) { vd_showvideoxor(x, y, value); });
}

// Writes characters only, so the cells keep their attributes. Corners go last; if y1 equals y2,
// the bottom corners replace the top ones.
void vd_frame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, const char* set) {
  for (int x = x1 + 1; x <= x2 - 1; ++x) {
    vd_showchar(uint8_t(x), y1, set[1]);
    vd_showchar(uint8_t(x), y2, set[1]);
  }
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    vd_showchar(x1, uint8_t(y), set[3]);
    vd_showchar(x2, uint8_t(y), set[3]);
  }
  vd_showchar(x1, y1, set[0]);
  vd_showchar(x2, y1, set[2]);
  vd_showchar(x1, y2, set[4]);
  vd_showchar(x2, y2, set[5]);
}

void vd_frame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, int style) {
  vd_frame(x1, y1, x2, y2, style == 0 ? vd_FRAME0 : style == 1 ? vd_FRAME1 : vd_FRAME2);
}

void vd_barcolor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t color, uint8_t type) {
  uint8_t* s = screen();
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      // Nothing is clipped here: x = 80 addresses column 0 of the next row.
      const uint16_t at = offset_of(x, y);
      uint8_t& a = s[uint16_t(at + 1)];
      switch (type) {
        case 1:
          a = color;
          break;
        case 2:
          a = uint8_t((a & 0xF0) | (color & 0x0F));
          break;
        case 3:
          a = uint8_t((a & 0x0F) | (color & 0xF0));
          break;
        case 4:
          a ^= color;
          break;
        // Type 0 and other unlisted values also blank the character; types 1 to 4 change the
        // attribute and leave the text readable.
        default:
          a = color;
          s[at] = ' ';
          break;
      }
    }
}

void vd_barchar(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t ch, uint8_t attr,
                int8_t mode) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      vd_showchar(uint8_t(x), uint8_t(y), ch);
      if (mode >= 1) vd_showvideo(uint8_t(x), uint8_t(y), attr);
    }
}

void vd_clearchar(uint8_t ch) {
  // Mode -1 keeps the existing attributes, so the 255 passed here is not used.
  vd_barchar(0, 0, 79, 24, ch, 255, -1);
}

void vd_clearvideo(uint8_t attr) {
  vd_barcolor(0, 0, 79, 24, attr, 1);
}

void vd_showstring(int8_t x, int8_t y, const char* text, int16_t attr, int8_t mode) {
  uint8_t* s = screen();
  uint16_t at = offset_of(x, y);
  // The offset just advances by one cell, so text running past column 79 continues on the next
  // row.
  for (; *text; ++text, at = uint16_t(at + 2)) {
    s[at] = uint8_t(*text);
    if (mode >= 1) s[uint16_t(at + 1)] = uint8_t(attr);
  }
}

void vd_showstringlimit(uint8_t x, uint8_t y, const char* text, int16_t limit) {
  uint8_t* s = screen();
  uint16_t at = offset_of(x, y);
  // Stops at the terminator or the limit, whichever comes first. Attributes stay, and cells beyond
  // a short text are not blanked.
  for (int16_t i = 0; i < limit && text[i]; ++i, at = uint16_t(at + 2)) s[at] = uint8_t(text[i]);
}

void _vertleft(char* text) {
  static size_t i;
  static char held;
  const size_t n = std::strlen(text);
  // With an empty string the unsigned n - 1 below would wrap to a huge index.
  if (n == 0) return;
  held = text[0];
  for (i = 0; i + 1 < n; ++i) text[i] = text[i + 1];
  text[n - 1] = held;
}

void _vertright(char* text) {
  static size_t i;
  static char held;
  const size_t n = std::strlen(text);
  if (n == 0) return;
  held = text[n - 1];
  // Runs from the end so each character is read before it is overwritten: "abcd" becomes "dabc".
  for (i = n - 1; i > 0; --i) text[i] = text[i - 1];
  text[0] = held;
}

// ---- Banner tick ----

namespace {

constexpr const char* kBannerParts[] = {
    "                              ",
    "Chương trình lưu giữ thông tin về các đối tượng tuỳ theo yêu cầu của người sử dụng"_vn,
    "          \t\t    ",
    "Đây là thư viện màn hình văn bản thử nghiệm thứ hai, nay không còn được nâng cấp nữa. "
    "Người viết: nhóm phát triển chương trình bexta, tháng 12 năm 2026. "
    "Phông chữ tiếng Việt được nạp thẳng vào bộ sinh ký tự của màn hình, "
    "nên chữ hiện ra nhanh và không cần chế độ đồ hoạ."_vn,
};

constexpr size_t banner_length() {
  size_t n = 0;
  for (const char* p : kBannerParts)
    while (*p++) ++n;
  return n;
}

struct Banner {
  char text[banner_length() + 1];
};

constexpr Banner make_banner() {
  // Zero-filling supplies the terminator, since the loop copies only the non-zero bytes.
  Banner b{};
  size_t n = 0;
  for (const char* p : kBannerParts)
    while (*p) b.text[n++] = *p++;
  return b;
}

// Constant-initialised, so the text is in place before any constructor runs.
Banner banner = make_banner();

}  // namespace

char* _SHOW_STRING = banner.text;
int16_t _VECTx = 0;
int16_t _VECTy = 24;
int16_t _LIMIT = 80;
pc::isr oldhandler = nullptr;
int16_t count = 0;

void handler() {
  // Keeps the counter within 0 to 1000. Both 1000 and the following 0 are even, so the banner
  // moves on two ticks in a row at the wrap.
  if (++count > 1000) count = 0;
  if (count % 2 == 0) {
    _vertleft(_SHOW_STRING);
    vd_showstringlimit(uint8_t(_VECTx), uint8_t(_VECTy), _SHOW_STRING, _LIMIT);
  }
  // Chains to the previous timer routine so its work continues while the banner is hooked.
  if (oldhandler) oldhandler();
}

// Interrupt-time code runs only at the machine's service points, so the
// vector swaps below cannot be torn by a tick.
void _VECT() {
  const pc::isr current = pc::getvect(8);
  if (current == handler) return;  // already hooked: keep the routine it chains to
  // Stored before the vector changes, so the first tick through handler already has a routine to
  // chain to.
  oldhandler = current;
  pc::setvect(8, handler);
}

void _RESETVECT() {
  // Does nothing if no earlier routine was ever saved.
  if (oldhandler) pc::setvect(8, oldhandler);
}

void _setfont(const uint8_t* table) {
  static bool registered = false;
  if (!registered) {
    // Registered once, before the first load, and for the toolkit's own font whichever table is
    // passed in.
    pc::register_glyph_map(font, font_unicode);
    registered = true;
  }
  pc::Regs r;
  r.ax = 0x1110;
  r.bx = 0x1000;  // 16 rows a glyph, block 0
  r.cx = 256;
  r.dx = 0;
  r.es_ptr = const_cast<uint8_t*>(table);
  pc::int86(0x10, r);
}

void _resetfont() {
  pc::Regs r;
  r.ax = 0x1104;
  r.bx = 0;
  pc::int86(0x10, r);
}

void _hidekey() {
  pc::Regs r;
  r.ax = 0x0100;
  // Bit 5 of the start-line byte (CH) switches the text cursor off.
  r.cx = 0x2000;
  pc::int86(0x10, r);
}

void _keymax() {
  pc::Regs r;
  r.ax = 0x0305;
  r.bx = 0;
  pc::int86(0x16, r);
}
