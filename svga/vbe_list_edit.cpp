// Message box and the one-line edit fields of text and numbers.
#include <algorithm>
#include <cstring>

#include "common/t_font.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "svga/font.h"
#include "svga/ms_vbe.h"
#include "svga/vbe_list.h"

// Edits text in the caller's buffer, one key at a time. Each pass of vd_getstring and vd_getsnum
// blinks the cursor until a key waits, offers the byte to kel_getmessage, takes a Snapshot,
// changes the buffer and lets vd_tempFC repaint from the old and new text. Changes are made at
// once, so leaving with 0 does not bring the first text back. The fields share extended_key and
// insert_typed and differ in the keys they accept. This default hook returns 0, which lets the
// edit go on.
int16_t DefaultMessage(char) {
  return 0;
}

// Both fields call it without a null check, so unhooking means putting DefaultMessage back. The
// scan code that follows a 0 byte is not passed to it.
int16_t (*kel_getmessage)(char ch) = DefaultMessage;
uint8_t shape_cursor = 10;

namespace {

constexpr uint8_t kFullBlock = 219;

// Scan codes of the keys the fields know.
using namespace pc::scan;

int16_t length(const char* s) {
  return int16_t(std::strlen(s));
}

// The text before the key being handled, at most N bytes.
template <size_t N>
struct Snapshot {
  char text[N + 1];
  // vd_tempFC needs the old text to know which cells to blank. The fields use N of 255 and 20, the
  // largest limit each can have.
  explicit Snapshot(const char* s) {
    size_t n = 0;
    while (n < N && s[n]) ++n;
    std::memcpy(text, s, n);
    text[n] = '\0';
  }
};

void cursor_bar(const MENU& m, int16_t k) {
  const int16_t left = int16_t(m.x + 8 * k + 2);
  // XORed, so a second call removes it; with x at 100 and k at 3 the bar covers columns 126 and
  // 127.
  barcolor(left, m.y, int16_t(left + 1), int16_t(m.y + 16), shape_cursor, 1);
}

void draw_text(const MENU& m, const char* s) {
  for (int16_t k = 0; s[k]; ++k) outchar(int16_t(m.x + 8 * k), m.y, s[k], int16_t(m.color));
}

// Blinks the edit cursor until a key waits. The numeric field keeps the mouse cursor shown
// while the pointer is away from the field.
void blink(const MENU& m, int16_t k, bool numeric) {
  const auto hide = [&] {
    if (!numeric || Msinbox(int16_t(m.x - 20), int16_t(m.y - 20), m.X, m.Y)) Mshide();
  };
  while (!pc::kbhit()) {
    cursor_bar(m, k);
    Msshow();
    pc::delay(10);
    hide();
    cursor_bar(m, k);
    Msshow();
    pc::delay(10);
    hide();
  }
}

// Inserts a typed byte at the cursor when there is room; with composition on the byte may
// merge into the letter before it, and the cursor then stays.
void insert_typed(char* str, int16_t& cursor, uint8_t limit, char ch, int16_t type_font) {
  // Room is checked before composition, so a full field also refuses a byte that would only have
  // merged into the letter before it.
  if (length(str) >= limit) return;
  vd_insertstringpos(str, uint8_t(cursor), uint8_t(ch));
  if (type_font == 0) {
    if (vd_replacefont(str, cursor) == 0) ++cursor;
  } else {
    ++cursor;
  }
}

// The extended keys both fields know. remove_at(pos) takes out the byte at pos, cut() the
// text from the cursor on; home() follows Home and PgUp.
template <class Remove, class Cut, class Home>
void extended_key(uint8_t key, char* str, int16_t& cursor, uint8_t type, int16_t& type_font,
                  Remove remove_at, Cut cut, Home home) {
  switch (key) {
    case kLeft:
      if (cursor > 0) --cursor;
      break;
    case kRight:
      if (cursor < length(str)) ++cursor;
      break;
    case kHome:
    case kPgUp:
      cursor = 0;
      home();
      break;
    case kEnd:
    case kPgDn:
      cursor = length(str);
      break;
    case kDel:
      remove_at(cursor);
      break;
    case kUp:
    case kDown:
      if (type == 1) {
        // Up and Down leave by queueing Esc: the next getch returns 27 and the field ends with 0.
        // With other types they cut the text like Ins.
        pc::ungetch(27);
        break;
      }
      [[fallthrough]];
    case kIns:
      cut();
      break;
    case kAltLBracket:
      type_font = int16_t(!type_font);
      break;
    default:
      break;
  }
}

}  // namespace

void vd_insertstringpos(char* str, uint8_t pos, uint8_t ch) {
  const size_t len = std::strlen(str);
  if (pos > len) return;
  // Moves the terminator too: 'b' put into "ac" at 1 shifts two bytes and gives "abc". The buffer
  // must have a spare byte, which cannot be checked here.
  std::memmove(str + pos + 1, str + pos, len - pos + 1);
  str[pos] = char(ch);
}

void vd_deletestringpos(char* str, uint8_t pos) {
  const size_t len = std::strlen(str);
  if (pos >= len) return;
  std::memmove(str + pos, str + pos + 1, len - pos);
}

void vd_deletestringend(char* str, uint8_t pos) {
  const size_t len = std::strlen(str);
  if (pos > len) return;
  // "12.50" cut at 2 reads "12", with spaces left in the buffer behind the new terminator.
  std::memset(str + pos, ' ', len - pos);
  str[pos] = '\0';
}

void vd_tempFC(MENU& menu, const char* str1, const char* str2) {
  const int16_t len1 = length(str1);
  int16_t k = 0;
  // From "123" to "12", cells 0 and 1 are blanked and redrawn and the last loop blanks cell 2.
  // Text beyond the old length is drawn without blanking, since those cells were empty.
  for (; k < len1 && str2[k]; ++k) {
    const int16_t cx = int16_t(menu.x + 8 * k);
    outchar(cx, menu.y, char(kFullBlock), int16_t(menu.back));
    outchar(cx, menu.y, str2[k], int16_t(menu.color));
  }
  for (; str2[k]; ++k) outchar(int16_t(menu.x + 8 * k), menu.y, str2[k], int16_t(menu.color));
  for (; k < len1; ++k)
    outchar(int16_t(menu.x + 8 * k), menu.y, char(kFullBlock), int16_t(menu.back));
}

int8_t Message(const char* str, int16_t x, int16_t y, uint8_t W) {
  const int16_t X = int16_t(x + 8 * (length(str) + 2 * W));
  MENU box(x, y, X, int16_t(y + 30), str);
  box.back = 14;
  box.color = 0;
  const int16_t was_shown = must_show_mouse;
  Mshide();
  // Three pixels more on each side take in the black outline, which reaches two beyond the box.
  VIDEOF under(int16_t(x - 3), int16_t(y - 3), int16_t(X + 3), int16_t(y + 33),
               pc::temp_path("message.img").c_str());
  under.videof(-1);
  box.show(2, 0);
  Msshow();
  while (!pc::kbhit()) {
  }
  Mshide();
  under.videof(-2);
  if (was_shown) Msshow();
  // An extended key comes back as 0, with its scan code still waiting for the next getch.
  const int key = pc::getch();
  return int8_t(key);
}

int16_t vd_getstring(MENU menu, char* str, uint8_t limit, uint8_t type) {
  static int16_t TYPE_FONT = 0;
  // menu is a copy, so the shift to the text's corner does not reach the caller's item.
  menu.x = int16_t(menu.x + 3);
  menu.y = int16_t(menu.y + 3);
  int16_t cursor = length(str);
  menu.bar(0);
  draw_text(menu, str);
  for (;;) {
    blink(menu, cursor, false);
    const char ch = char(pc::getch());
    if (kel_getmessage(ch)) return 0;
    const Snapshot<255> before(str);
    switch (uint8_t(ch)) {
      case 13:
        return 1;
      case 27:
      case 9:
      case kShiftTab:
      case '-':
        return 0;
      case 8:
        if (cursor > 0) vd_deletestringpos(str, uint8_t(--cursor));
        break;
      case 0:
        extended_key(
            uint8_t(pc::getch()), str, cursor, type, TYPE_FONT,
            [&](int16_t pos) { vd_deletestringpos(str, uint8_t(pos)); },
            [&] { vd_deletestringend(str, uint8_t(cursor)); }, [] {});
        break;
      default:
        insert_typed(str, cursor, limit, ch, TYPE_FONT);
        break;
    }
    vd_tempFC(menu, before.text, str);
  }
}

int16_t vd_getsnum(MENU menu, char* str, uint8_t limit, uint8_t CHAM, uint8_t type) {
  static int16_t TYPE_FONT = 0;
  if (limit > 20) limit = 20;
  menu.x = int16_t(menu.x + 4);
  menu.y = int16_t(menu.y + 3);
  bool point = CHAM && std::strchr(str, '.');
  Mshide();
  int16_t cursor = length(str);
  menu.bar(0);
  draw_text(menu, str);
  for (;;) {
    blink(menu, cursor, true);
    const char ch = char(pc::getch());
    if (kel_getmessage(ch)) return 0;
    const Snapshot<20> before(str);
    const auto remove_at = [&](int16_t pos) {
      // Checked while the byte is still in place; clearing the flag lets a new point be typed once
      // the old one is gone.
      if (pos < length(str) && str[pos] == '.') point = false;
      vd_deletestringpos(str, uint8_t(pos));
    };
    const auto cut = [&] {
      // With "12.5", a cut at 2 drops the point and clears the flag, while a cut at 3 keeps both.
      if (std::strchr(str + std::min<size_t>(size_t(cursor), std::strlen(str)), '.')) point = false;
      vd_deletestringend(str, uint8_t(cursor));
    };
    switch (uint8_t(ch)) {
      case 13:
        return 1;
      case 9:
        pc::ungetch(9);
        return 0;
      case 27:
      case kShiftTab:
      case '-':
        return 0;
      case 8:
        if (cursor > 0) remove_at(--cursor);
        break;
      case 0: {
        const uint8_t key = uint8_t(pc::getch());
        if (key == kShiftTab) {
          pc::ungetch(15);
          return 0;
        }
        extended_key(key, str, cursor, type, TYPE_FONT, remove_at, cut, [&] { point = false; });
        break;
      }
      case '.':
        if (!CHAM || point) break;
        if (cursor == 0) {
          if (limit == 0) break;
          // In an empty field '.' gives "0."; the cursor moves behind the zero before the point is
          // inserted.
          std::strcpy(str, "0");
          cursor = 1;
        }
        point = true;
        insert_typed(str, cursor, limit, ch, TYPE_FONT);
        break;
      default:
        if (ch >= '0' && ch <= '9') insert_typed(str, cursor, limit, ch, TYPE_FONT);
        break;
    }
    vd_tempFC(menu, before.text, str);
  }
}
