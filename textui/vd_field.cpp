// One-line text and numeric edit fields, and the string helpers they use.
#include <cstring>

#include "common/t_font.h"
#include "platform/conv.h"
#include "platform/keys.h"
#include "vd_ega.h"

namespace vd_string {
uint8_t TYPE_FONT = 0;
}
namespace vd_num {
uint8_t TYPE_FONT = 0;
}

// The tail moves up together with its terminator, so text needs a spare byte. pos equal to the
// length appends; "ac" with pos 1 and 'b' moves two bytes and gives "abc".
void vd_insertstringpos(char* text, int16_t pos, char c) {
  const size_t n = std::strlen(text);
  if (pos < 0 || size_t(pos) > n) return;
  std::memmove(text + pos + 1, text + pos, n - size_t(pos) + 1);
  text[pos] = c;
}

void vd_deletestringpos(char* text, int16_t pos) {
  const size_t n = std::strlen(text);
  if (pos < 0 || size_t(pos) >= n) return;
  // n - pos bytes take the terminator along: "abc" with pos 1 moves 'c' and the NUL, leaving "ac".
  std::memmove(text + pos, text + pos + 1, n - size_t(pos));
}

// The cut part is blanked up to the old terminator before the new one is written; pos equal to the
// length changes nothing.
void vd_deletestringend(char* text, int16_t pos) {
  const size_t n = std::strlen(text);
  if (pos < 0 || size_t(pos) > n) return;
  std::memset(text + pos, ' ', n - size_t(pos));
  text[pos] = 0;
}

void vd_writestring(uint8_t x, uint8_t y, const char* text, int16_t width) {
  int color = -1;  // foreground for the next character's cell
  int col = x;
  for (int16_t i = 0; text[i]; ++i) {
    switch (text[i]) {
      case '$':
        color = 12;
        break;
      case '%':
        color = 9;
        break;
      case '&':
        color = 4;
        break;
      case '@':
        color = 14;
        break;
      default:
        vd_showchar(uint8_t(col), y, uint8_t(text[i]));
        if (color >= 0) vd_showcolor(uint8_t(col), y, uint8_t(color));
        color = -1;
        ++col;
        break;
    }
    // The test comes after the entry is handled and counts marks too, so at most width + 2 entries
    // are read: width 3 covers indexes 0 to 4.
    if (i > width) break;
  }
}

void vd_shownum(uint8_t x, uint8_t y, int16_t n) {
  char buf[17];
  pc::itoa(n, buf, 10);
  vd_showstringlimit(x, y, buf, int16_t(sizeof buf));
}

void vd_getlinestring(uint8_t x, uint8_t y, char* buf, uint8_t end) {
  for (int i = x; i <= end; ++i) buf[i - x] = char(vd_getchar(uint8_t(i), y));
}

namespace {

// Scan codes after the 0 byte.
constexpr int kCtrlZ = 26;
using namespace pc::scan;

// State of one edit. p is the cursor's index in text. type_font refers to the flag handed in, so
// switching a shared flag outlasts the edit. The entry points fill the leading members by
// position, so their order matters.
struct Field {
  uint8_t x, y, limit, mode;
  char* text;
  bool numeric;
  uint8_t real;
  uint8_t& type_font;
  int16_t p = 0;
  bool point = false;  // a "." was typed during this edit
  bool plain = false;  // no composition, and Ctrl+Z does not switch it on

  int16_t length() const { return int16_t(std::strlen(text)); }

  void draw() {
    // limit + 1 cells are blanked because the cursor may stand one past a full text. Characters
    // alone change, which keeps the inverted background.
    vd_linechar(x, y, uint8_t(x + limit), ' ', 1);
    vd_showstringlimit(x, y, text, limit);
  }

  // Flashes the cursor cell until a key waits: inverted 10 ms of every 30.
  void wait_key() {
    const uint8_t cx = uint8_t(x + p);
    for (;;) {
      vd_showvideoxor(cx, y, 0x3F);
      pc::delay(10);
      // The second XOR undoes the first, and keys are looked for only afterwards, so the cell is
      // left as it was: 0x70 becomes 0x4F, then 0x70 again.
      vd_showvideoxor(cx, y, 0x3F);
      if (pc::kbhit()) return;
      pc::delay(10);
      if (pc::kbhit()) return;
      pc::delay(10);
      if (pc::kbhit()) return;
    }
  }

  void type_char(char c) {
    if (length() >= limit) return;
    vd_insertstringpos(text, p, c);
    if (type_font == 0) {
      // Only a 0 from vd_replacefont moves the cursor past the new character; otherwise it stays
      // at p.
      if (vd_replacefont(text, p) == 0) ++p;
    } else {
      ++p;
    }
    draw();
  }

  // A leading point gets a zero: "." in an empty field with limit 5 first gives "0", then
  // type_char makes it "0.". Without real the point fails the digit test and is dropped.
  void type_number(char c) {
    if (real && c == '.') {
      if (point) return;
      if (p == 0) {
        if (limit < 1) return;  // no room for the leading zero
        std::strcpy(text, "0");
        p = 1;
        draw();  // the point itself may not fit
      }
      point = true;
      type_char(c);
      return;
    }
    if (c >= '0' && c <= '9') type_char(c);
  }

  // Removes text[at]; a removed "." frees the point again.
  void erase(int16_t at) {
    if (at < 0 || at >= length()) return;
    // Looked at before the removal, while the character is still there.
    if (text[at] == '.') point = false;
    vd_deletestringpos(text, at);
    draw();
  }

  void cut(bool touch_point) {
    if (touch_point && std::strchr(text + p, '.')) point = false;
    vd_deletestringend(text, p);
    draw();
  }

  int16_t run() {
    p = length();
    // XOR with 0xF0 marks the field by inverting its background; Enter applies the same XOR to put
    // it back.
    vd_linebackxor(x, y, uint8_t(x + limit), 0xF0, 1);
    draw();
    for (;;) {
      wait_key();
      const int c = pc::getch();
      if (c == 0) {
        switch (pc::getch()) {
          case kCtrlZ:
            if (numeric) type_font ^= 1;
            break;
          case kHome:
          case kPgUp:
            p = 0;
            break;
          case kLeft:
            if (p > 0) --p;
            break;
          case kRight:
            if (p < length()) ++p;
            break;
          case kEnd:
          case kPgDn:
            p = length();
            break;
          case kUp:
          case kDown:
            if (mode == 1) return 0;
            cut(false);
            break;
          case kIns:
            cut(numeric);
            break;
          case kDel:
            erase(p);
            break;
          default:
            break;
        }
        continue;
      }
      switch (c) {
        case 8:
          if (p > 0) {
            // p steps back first, since erase leaves the cursor alone: with "abc" and p 3, index 2
            // goes and "ab" remains.
            --p;
            erase(p);
          }
          break;
        case 13:
          vd_linebackxor(x, y, uint8_t(x + limit), 0xF0, 1);
          return 1;
        case 27:
          // Edits were made in text itself, so Escape does not bring the earlier content back.
          return 0;
        case 26:
          if (!numeric) {
            if (!plain) type_font ^= 1;
            break;
          }
          [[fallthrough]];
        default:
          if (numeric)
            type_number(char(c));
          else
            type_char(char(c));
          break;
      }
    }
  }
};

}  // namespace

int16_t vd_getstring(uint8_t x, uint8_t y, char* text, uint8_t limit, uint8_t mode) {
  Field f{x, y, limit, mode, text, false, 0, vd_string::TYPE_FONT};
  return f.run();
}

int16_t vd_getplainstring(uint8_t x, uint8_t y, char* text, uint8_t limit, uint8_t mode) {
  // A private non-zero flag keeps type_char away from vd_replacefont and leaves
  // vd_string::TYPE_FONT untouched.
  uint8_t off = 1;
  Field f{x, y, limit, mode, text, false, 0, off};
  f.plain = true;
  return f.run();
}

int16_t vd_getnum(uint8_t x, uint8_t y, char* text, uint8_t limit, uint8_t real, uint8_t mode) {
  Field f{x, y, limit, mode, text, true, real, vd_num::TYPE_FONT};
  return f.run();
}
