// The customize dialog.
#include "veko/custom.h"

#include <cstdio>

#include "base/tcvn3.h"
#include "platform/conv.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "svga/font.h"
#include "svga/ms_vbe.h"
#include "svga/vbe_color.h"
#include "svga/vbe_list.h"
#include "svga/workpal.h"
#include "veko/fire.h"
#include "veko/struct.h"
#include "veko/veko_0.h"

using namespace pc::scan;

namespace {

constexpr int16_t kItems = 15;
// Items of MenuCustom in order: 0 to 5 are the colour swatches, 6 to 11 the speed fields, 12 the
// beam width, 13 the check box, 14 the help button. Drawing, focus and act all depend on these
// ranges.
constexpr int16_t kFirstField = 6, kWidthField = 12, kCheckBox = 13, kHelpButton = 14;
constexpr int16_t kFace = 112;

void picker_fire(int16_t x, int16_t y) {
  FIRE_XEL(0.1f, x, y, 20, 20, 16, 1);
}

bool is_field(int16_t i) {
  return i >= kFirstField && i <= kWidthField;
}

// Fields 6 to 12 map to PASS[0] to PASS[6], so item 8 edits PASS[2], the factor of target 3. The
// index must satisfy is_field, or it falls outside that part of the array.
uint16_t& value_of(int16_t field) {
  return PASS[field - kFirstField];
}

// Keeps the screen under the dialog in under_, paints over it and polls keys and mouse in run
// until closed. Both inputs end in swatch or act, which write straight into the program's globals,
// so there is no cancel. scan_ is the item with the focus; whoever moves it first clears the old
// mark with unmark.
class Dialog {
 public:
  Dialog(int16_t x, int16_t y)
      : r_(x, y, int16_t(x + 325), int16_t(y + 235)),
        under_(r_.x, r_.y, r_.X, r_.Y, pc::temp_path("custom.img").c_str()) {}

  void run();

 private:
  void draw();
  void layout();
  void show_field(int16_t i) {
    MenuCustom[i].show(-2, 0);
    MenuCustom[i].showstr(value_text(i));
  }
  void dot() {
    const MENU& m = MenuCustom[kCheckBox];
    circlefill(int16_t(m.x + 10), int16_t(m.y + 10), 2, 15);
    circle(int16_t(m.x + 10), int16_t(m.y + 10), 4, 15);
  }
  // Removes the focus mark; a field gets its digits back where the dots were.
  void unmark(int16_t i) {
    MenuCustom[i].unselect();
    if (is_field(i)) {
      Mshide();
      MenuCustom[i].showstr(value_text(i));
    }
  }
  // The result points into text_, so it holds only until the next call. Eight bytes fit the
  // longest value, 65535, and its terminator.
  const char* value_text(int16_t i) {
    std::snprintf(text_, sizeof text_, "%u", unsigned(value_of(i)));
    return text_;
  }
  void focus(int16_t to) {
    unmark(scan_);
    scan_ = to;
    Mshide();
    MenuCustom[scan_].visible(1);
  }
  void swatch(int16_t k, bool by_key);
  void act(int16_t i);
  void drag();
  void edit_title();
  bool key(int ch);  // true: close
  void mouse();

  // r_ must stay declared before under_, because members are initialised in declaration order and
  // under_ is built from r_.
  RECT r_;
  VIDEOF under_;
  int16_t scan_ = 0;
  char text_[8] = {};
};

// Places the items from the current corner, so it must run again after each move. It also reloads
// the colours from Q_color, which is how the speed fields take up a newly picked one. Row k = 2
// puts swatch 2 and field 8 at y + 130.
void Dialog::layout() {
  const int16_t x = r_.x, y = r_.y, X = r_.X;
  for (int16_t k = 0; k < 6; ++k) {
    MENU& s = MenuCustom[k];
    s.moveto(int16_t(x + 75), int16_t(y + 25 * k + 80), int16_t(x + 95), int16_t(y + 25 * k + 100));
    s.setstr("");
    s.back = Q_color[k];
    s.dround = 0;
    MENU& f = MenuCustom[k + kFirstField];
    f.moveto(int16_t(x + 142), int16_t(y + 25 * k + 80), int16_t(x + 178),
             int16_t(y + 25 * k + 100));
    f.setstr("");
    f.back = kFace;
    f.color = Q_color[k];
    f.dround = 0;
  }
  struct Place {
    int16_t x, y, X, Y;
    uint16_t color;
    const char* caption;
  };
  const Place places[3] = {
      {int16_t(X - 90), int16_t(y + 133), int16_t(X - 65), int16_t(y + 153), 14, ""},
      {int16_t(X - 86), int16_t(y + 178), int16_t(X - 66), int16_t(y + 198), 15, ""},
      {int16_t(X - 106), int16_t(y + 208), int16_t(X - 46), int16_t(y + 228), 15, "&Help"},
  };
  for (int16_t i = 0; i < 3; ++i) {
    MENU& m = MenuCustom[kWidthField + i];
    const Place& p = places[i];
    m.moveto(p.x, p.y, p.X, p.Y);
    m.setstr(p.caption);
    m.back = kFace;
    m.color = p.color;
    m.dround = 0;
  }
}

void Dialog::draw() {
  // The limits come before x, y and X are copied, since everything below is placed from those
  // copies.
  if (r_.X < 30) r_.moveto(30, r_.Y, uint8_t(1));
  if (r_.y < 0) r_.moveto(r_.x, 0, uint8_t(0));
  const int16_t x = r_.x, y = r_.y, X = r_.X;
  Mshide();
  // The background has to be saved at the new place before the first paint, and with the pointer
  // hidden, or the dialog or the pointer would become part of the picture put back later.
  under_.moveto(r_.x, r_.y, r_.X, r_.Y);
  under_.videof(-1);
  setcolorbarxor(r_.x, r_.y, r_.X, r_.Y, 240);
  struct Text {
    int16_t x, y;
    const char* text;
    int16_t color;
  };
  const Text texts[] = {
      {int16_t(x + 10), int16_t(y + 8), "   Thay đổi thuộc tính chương trình"_vn, 130},
      {int16_t(x + 10), int16_t(y + 33), "Thuộc tính của mục tiêu"_vn, 128},
      {int16_t(x + 10), int16_t(y + 55), "M.tiêu  Mầu  Hệ số tốc độ"_vn, 198},
      {int16_t(X - 142), int16_t(y + 78), "   Thuộc tính "_vn, 128},
      {int16_t(X - 142), int16_t(y + 95), "  của đài Radar"_vn, 128},
      {int16_t(X - 142), int16_t(y + 113), "Mở rộng cánh sóng"_vn, 198},
      {int16_t(X - 142), int16_t(y + 158), "   Đa hiển thị"_vn, 198},
  };
  for (const Text& t : texts) outtextxyVN(t.x, t.y, t.text, t.color, 100, 80);
  for (int16_t k = 0; k < 6; ++k) {
    const char number[2] = {char('1' + k), '\0'};
    outtextxyVN(int16_t(x + 30), int16_t(y + 25 * k + 80), number, Q_color[k], 100, 80);
  }
  layout();
  for (int16_t k = 0; k < 6; ++k) MenuCustom[k].show(-1, 1);
  for (int16_t i = kFirstField; i <= kWidthField; ++i) show_field(i);
  MenuCustom[kCheckBox].show(-2, 0);
  MenuCustom[kHelpButton].show(1, 0);
  MenuCustom[scan_].visible(1);
  // The dot goes on last because showing the check box would paint over it. It stands for
  // MultiShow == 0, where every catch moves the marks of all targets.
  if (MultiShow == 0) dot();
  Msshow();
}

// Opens the colour table beside the swatch for a key, at a fixed place for the mouse. A negative
// result leaves the colour as it was. Otherwise the new one goes to Q_color and to the target and
// both of its scan marks, which hold copies of their own.
void Dialog::swatch(int16_t k, bool by_key) {
  unmark(scan_);
  MENU& s = MenuCustom[k];
  s.select(0);
  const int16_t px = by_key ? int16_t(s.x - 100) : int16_t(130);
  const int16_t py = by_key ? int16_t(s.y + 30) : int16_t(300);
  const int16_t c = getcolortable(Q_color[k], px, py, 102);
  if (c >= 0) {
    const uint8_t color = uint8_t(c);
    Q_color[k] = color;
    c_muctieu[k].color = color;
    fill[k].color = color;
    fil[k].color = color;
    s.back = color;
    Mshide();
    s.show(1, 0);
    s.visible(1);
  }
  scan_ = k;
}

void Dialog::act(int16_t i) {
  if (i < kFirstField) {
    swatch(i, true);
    return;
  }
  Mshide();
  unmark(scan_);
  Mshide();
  if (i == kHelpButton) {
    MenuCustom[i].select(0);
    TroGiup(150, 100);
  } else if (i == kCheckBox) {
    // The wait for the button's release below keeps one click from toggling again on the next pass
    // of run, which polls the button state.
    MultiShow = MultiShow == 0 ? 1 : 0;
    if (MultiShow == 0)
      dot();
    else
      MenuCustom[i].show(-2, 0);
    while (Msbpress(7)) pc::delay(1);
  } else {
    char text[21];
    std::snprintf(text, sizeof text, "%u", unsigned(value_of(i)));
    vd_getsnum(MenuCustom[i], text, 3, 1, 0);
    const int16_t v = pc::atoi(text);
    // Zero is refused and PASS keeps its old value. show_field then prints the stored number, so
    // after typing 0 over 5 the field shows 5 again.
    if (v == 0)
      Message(" Chú ý !  Số liệu không hợp lệ (yêu cầu >0) "_vn, 150, 200, 1);
    else
      value_of(i) = uint16_t(v);
    Mshide();
    show_field(i);
  }
  scan_ = i;
}

// drag_outline changes r_ alone, so under_ can still restore the old place. Only then may draw
// move under_ and save the new background.
void Dialog::drag() {
  drag_outline(r_, DragCursor::after_move);
  under_.videof(-2);  // still over the old place
  draw();
}

// shape_cursor is global, so the shape used for the title is undone afterwards for the other text
// fields.
void Dialog::edit_title() {
  const uint8_t cursor = shape_cursor;
  shape_cursor = 15;
  Mshide();
  vd_getstring(MN_string, title, 70, 0);
  shape_cursor = cursor;
}

// Focus wraps at both ends: from 14 on to 0, from 0 back to 14. On closing, waiting keys are
// thrown away so that they don't reach the main loop as commands.
bool Dialog::key(int ch) {
  switch (ch) {
    case 27:
    case '-':
      while (pc::kbhit()) pc::getch();
      return true;
    case 9:
    case kRight:
    case kDown:
      focus(scan_ == kItems - 1 ? int16_t(0) : int16_t(scan_ + 1));
      break;
    case kShiftTab:
    case kUp:
    case kLeft:
      focus(scan_ == 0 ? int16_t(kItems - 1) : int16_t(scan_ - 1));
      break;
    case 13:
      act(scan_);
      break;
    case 'h':
      act(kHelpButton);
      break;
    default:
      if (ch >= '1' && ch <= '6') swatch(int16_t(ch - '1'), true);
      break;
  }
  return false;
}

void Dialog::mouse() {
  const int16_t x = r_.x, y = r_.y, X = r_.X, Y = r_.Y;
  // Tested before the items because this area, from y + 50 down, contains all of them; after the
  // loop it would never be reached over an item.
  if (MsbClick(x, int16_t(y + 50), X, Y, 2)) {
    TroGiup(150, 100);
    return;
  }
  for (int16_t i = 0; i < kItems; ++i) {
    const MENU& m = MenuCustom[i];
    if (!Msinbox(m.x, m.y, m.X, m.Y)) continue;
    Mshide();
    if (i < kFirstField)
      swatch(i, false);
    else
      act(i);
    return;
  }
  // A press on the caption strip drags the dialog. The program's title bar can be edited only
  // while the dialog lies below it, with y above 30.
  if (Msinbox(int16_t(x + 50), int16_t(y + 5), int16_t(X - 50), int16_t(y + 20)))
    drag();
  else if (y > 30 && Msinbox(30, 3, 610, 20))
    edit_title();
}

void Dialog::run() {
  getcolortable_fire = picker_fire;
  draw();
  for (;;) {
    const int16_t x = r_.x, y = r_.y, X = r_.X;
    // The two upper corners, where the fires burn, close the dialog on a press. When the pointer
    // is merely there it is hidden before the fire is drawn under it, and Msshow brings it back
    // after both fires.
    if (Msinbox(int16_t(x - 20), int16_t(y - 20), int16_t(x + 50), int16_t(y + 40))) {
      if (Mspress()) break;
      Mshide();
    }
    FIRE_XEL(0.3f, int16_t(x - 10), int16_t(y - 10), 40, 40, 16, 241);
    if (Msinbox(int16_t(X - 70), int16_t(y - 20), X, int16_t(y + 40))) {
      if (Mspress()) break;
      Mshide();
    }
    FIRE_XEL(0.3f, int16_t(X - 43), int16_t(y - 10), 40, 40, 16, 241);
    Msshow();
    if (pc::kbhit()) {
      if (key(pc::getch())) break;
    } else if (Mspress()) {
      mouse();
    }
  }
  Mshide();
  under_.videof(-2);
  // The beam test reads m_CanhSong, not PASS[6], so an edited width takes effect here, on closing.
  m_CanhSong = uint8_t(PASS[6]);
}

}  // namespace

void Custom(int16_t x, int16_t y) {
  Dialog dialog(x, y);
  dialog.run();
}
