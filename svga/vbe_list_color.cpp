// The colour picker: a small movable window over a strip of palette entries.
#include "base/tcvn3.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "svga/ms_vbe.h"
#include "svga/vbe_color.h"
#include "svga/vbe_list.h"
#include "svga/vbe_svga.h"

using namespace pc::scan;

// Runs the picker in its own polling loop. getcolortable builds a Picker and calls run(), which
// draws the window and then hands a waiting key to key() or, with none waiting, a pressed button
// to click(), until one of them returns true with result_ set. win_ alone holds the position, and
// place() derives the buttons and the sample from it. under_ keeps the screen behind the window,
// so the old place must be restored before draw() saves the new one.
void (*getcolortable_fire)(int16_t x, int16_t y) = nullptr;

namespace {

constexpr int16_t kWidth = 300, kHeight = 100;
constexpr int16_t kLastEntry = 249;

class Picker {
 public:
  // The buttons and the sample start with whole-screen rectangles and get their real ones from
  // place() in the first draw().
  Picker(int16_t color, int16_t x, int16_t y, int16_t dcol)
      : win_(x, y, int16_t(x + kWidth), int16_t(y + kHeight),
             "   Hãy lựa chọn một mầu (color) !"_vn),
        ok_("&Ok"),
        cancel_(" &Cancel"),
        sample_(""),
        under_(x, y, int16_t(x + kWidth), int16_t(y + kHeight),
               pc::temp_path("colotab.img").c_str()),
        color_(color),
        dcol_(dcol),
        sample_color_(color) {
    win_.color = 128;
  }

  int16_t run();

 private:
  void place() {
    const RECT& w = win_;
    ok_.moveto(int16_t(w.X - 90), int16_t(w.y + 35), int16_t(w.X - 15), int16_t(w.y + 57));
    cancel_.moveto(int16_t(w.X - 90), int16_t(w.Y - 35), int16_t(w.X - 15), int16_t(w.Y - 12));
    sample_.moveto(int16_t(w.X - 120), int16_t(w.y + 35), int16_t(w.X - 105), int16_t(w.Y - 12));
  }
  void draw() {
    if (win_.X < 30) win_.moveto(30, win_.Y, uint8_t(1));
    Mshide();
    // Saved with the cursor hidden and before anything is painted; otherwise erase() would put the
    // cursor or the window itself back on the screen.
    under_.moveto(win_.x, win_.y, win_.X, win_.Y);
    under_.videof(-1);
    place();
    win_.show(0);
    ok_.show(1, 0);
    cancel_.show(1, 0);
    sample_color_ = color_;
    fill_sample();
    // One column an entry: with dcol 100, entries 100 to 249 fill the 150 columns from x + 15 to x
    // + 164.
    for (int16_t c = dcol_; c <= kLastEntry; ++c) {
      const int16_t cx = int16_t(win_.x + 15 + (c - dcol_));
      linecolor(cx, int16_t(win_.y + 30), cx, int16_t(win_.Y - 10), c, 0);
    }
    Msshow();
  }
  void fill_sample() {
    sample_.back = uint16_t(uint8_t(sample_color_));
    sample_.bar(0);
  }
  void erase() {
    Mshide();
    under_.videof(-2);
  }
  void move(int16_t dx, int16_t dy) {
    erase();
    win_.moveto(int16_t(win_.x + dx), int16_t(win_.y + dy), uint8_t(0));
    draw();
  }
  bool in(const RECT& r) const { return Msinbox(r.x, r.y, r.X, r.Y); }
  void drag();
  // Each returns true when the picker closes, with result_ set.
  bool key(int ch);
  bool click();

  WMAIN win_;
  MENU ok_, cancel_, sample_;
  VIDEOF under_;
  int16_t color_, dcol_;
  int16_t sample_color_;
  int16_t step_ = 9;
  int16_t result_ = 0;
};

void Picker::drag() {
  drag_outline(win_, DragCursor::when_still);
  under_.videof(-2);  // still over the old place
  draw();
}

// Scan codes of the arrow keys double as the capitals H, P, K and M.
bool Picker::key(int ch) {
  // An extended key takes two passes of run(): its leading 0 falls to the default and does
  // nothing, then the scan code matches here.
  switch (ch) {
    case 'O':
    case 'o':
      ok_.select(0);
      result_ = sample_color_;
      return true;
    case 27:
    case '-':
    case 'C':
    case 'c':
      cancel_.select(0);
      result_ = -1;
      return true;
    case kUp:
      // Keeps the bottom edge on the screen: with Y at 15 a step of 10 moves it to 5, while a step
      // of 20 is ignored.
      if (win_.Y > step_) move(0, int16_t(-step_));
      return false;
    case kDown:
      if (win_.y < 480 - step_) move(0, step_);
      return false;
    case kLeft:
      if (win_.X > step_) move(int16_t(-step_), 0);
      return false;
    case kRight:
      if (win_.x < 640 - step_) move(step_, 0);
      return false;
    default:
      if (ch >= '1' && ch <= '9') step_ = int16_t(10 * (ch - '0'));
      return false;
  }
}

bool Picker::click() {
  const RECT strip(int16_t(win_.x + 15), int16_t(win_.y + 30), int16_t(win_.x + 265 - dcol_),
                   int16_t(win_.Y - 10));
  const RECT close_box(int16_t(win_.X - 20), int16_t(win_.y + 5), int16_t(win_.X - 5),
                       int16_t(win_.y + 20));
  const RECT title(int16_t(win_.x + 5), int16_t(win_.y + 5), int16_t(win_.X - 30),
                   int16_t(win_.y + 20));
  if (in(strip)) {
    Mshide();
    // With the cursor hidden getpixel reads the strip itself, where each column is painted in its
    // own entry, so the pixel is the entry's number. While the button stays down run() comes back
    // here, and the sample follows the pointer.
    sample_color_ = int16_t(uint8_t(getpixel(MsXpos(), MsYpos())));
    fill_sample();
    Msshow();
  } else if (in(ok_)) {
    result_ = sample_color_;
    ok_.select(0);
    return true;
  } else if (in(cancel_)) {
    result_ = -1;
    cancel_.select(0);
    return true;
  } else if (in(close_box)) {
    result_ = -1;
    return true;
  } else if (in(title)) {
    drag();
  }
  return false;
}

int16_t Picker::run() {
  draw();
  for (;;) {
    if (Msinbox(int16_t(win_.x - 20), int16_t(win_.y - 20), int16_t(win_.x + 40),
                int16_t(win_.y + 50))) {
      // The hook paints on the screen, so the cursor is taken off around the call.
      Mshide();
      if (getcolortable_fire) getcolortable_fire(win_.x, win_.y);
      Msshow();
    }
    bool done = false;
    if (pc::kbhit())
      done = key(pc::getch());
    else if (Mspress())
      done = click();
    if (done) break;
  }
  erase();
  return result_;
}

}  // namespace

int16_t getcolortable(int16_t COLOR, int16_t x, int16_t y, int16_t dcol) {
  Picker picker(COLOR, x, y, dcol);
  return picker.run();
}
