// Text-mode cells selected with the mouse, as a terminal selects them, and
// the text they show.
#pragma once

#include <string>

#include "platform/machine/machine.h"
#include "platform/machine/render.h"

namespace pc {

struct Cell {
  int col = 0, row = 0;
  bool operator==(const Cell&) const = default;
};

// The text cell under a pixel of the 640 x 400 text screen.
constexpr Cell cell_at(int x, int y) {
  return {x < 0 ? 0 : x > 639 ? 79 : x / 8, y < 0 ? 0 : y > 399 ? 24 : y / 16};
}

// Cells from one to another in reading order, or a block of them; each row
// of the text is cut after its last character that is not a space, and
// rows end in a line feed but the last.
std::string cells_text(const Machine& m, Cell from, Cell to, bool block = false);

// The whole text screen, as cells_text has it.
inline std::string screen_text(const Machine& m) {
  return cells_text(m, {0, 0}, {79, 24});
}

class TextSelection {
 public:
  // A press of the button at `at`, the `clicks`-th in a row: the first
  // selects cells, the second words, the third rows. A `block` takes the
  // rectangle of cells between the press and the pointer.
  void press(const Machine& m, Cell at, int clicks, bool block);
  // The pointer at `at` with the button down; true when the selection changed.
  bool drag(const Machine& m, Cell at);
  // The button came up: the selected text, "" for none. It stays shown.
  std::string release(const Machine& m);
  // True when a selection was shown.
  bool clear();

  bool dragging() const { return dragging_; }
  bool shown() const { return on_ && (unit_ != Unit::Cell || moved_); }
  bool contains(Cell c) const;
  // The selected cells inverted, on a 640 x 400 frame of the text screen.
  void draw(Frame& f) const;

 private:
  enum class Unit { Cell, Word, Row };
  // The cells that the unit at `c` spans, in reading order.
  void span(const Machine& m, Cell c, int& first, int& last) const;
  int first() const;
  int last() const;

  bool on_ = false, dragging_ = false, moved_ = false, block_ = false;
  Unit unit_ = Unit::Cell;
  Cell anchor_, head_;
  int anchor_first_ = 0, anchor_last_ = 0, head_first_ = 0, head_last_ = 0;
};

// The mouse buttons of a host in text mode. While the program has never
// called the mouse driver, the left button selects cells and a middle click
// pastes; otherwise, and in graphics mode, every button is the program's.
// A release goes where its press went.
class TextMouse {
 public:
  enum class Use { Program, Host, Paste, Copy };
  // The pointer on pixel (x, y) of the screen.
  void move(const Machine& m, int x, int y);
  // Button 0 (left), 1 (right) or 2 (middle) pressed or released, the
  // `clicks`-th press in a row, `block` with Ctrl; Copy puts the selected
  // text in `copied`.
  Use button(const Machine& m, int button, bool down, int clicks, bool block, std::string& copied);
  // At a service point: a graphics mode ends the selection.
  void service(const Machine& m);
  // Whether what the selection shows changed since the last call.
  bool take_changed();
  // The selection on the frame of a text screen, before it is shown.
  void draw(const Machine& m, Frame& f) const {
    if (!m.video.graphics()) selection_.draw(f);
  }

 private:
  TextSelection selection_;
  Cell at_;
  bool held_[3] = {};
  bool changed_ = false;
};

}  // namespace pc
