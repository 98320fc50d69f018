/*
 * Turns mouse presses and moves over the 80 by 25 text screen into a selection and its UTF-8 text.
 * The button handler starts or ends the selection at the cell that the last pointer move stored,
 * so a move has to come before the press it belongs to. A press fixes an anchor span, a drag
 * replaces the head span, and the selection covers both and what lies between. Visible changes
 * gather in one flag until the host takes it.
 */
#include "platform/hosts/selection.h"

#include <algorithm>
#include <string_view>

#include "base/utf8.h"

namespace pc {

namespace {

constexpr int kCols = 80;

// What a double click takes as part of a word: anything but spaces, frames,
// blocks, shapes and the punctuation around words.
bool word_char(char32_t c) {
  if (c <= U' ' || (c >= 0x2500 && c <= 0x25FF) || c == 0xA0) return false;
  constexpr std::u32string_view kApart = U"\"'()[]{}<>,;:!?|*=`";
  return kApart.find(c) == std::u32string_view::npos;
}

Cell cell_of(int i) {
  return {i % kCols, i / kCols};
}

int index_of(Cell c) {
  return c.row * kCols + c.col;
}

}  // namespace

std::string cells_text(const Machine& m, Cell from, Cell to, bool block) {
  int a = index_of(from), b = index_of(to);
  if (a > b) std::swap(a, b);
  // Taken from the corners as given, not from the swapped indexes: a block from column 10 of row 2
  // to column 5 of row 4 covers columns 5 to 10.
  const int left = std::min(from.col, to.col), right = std::max(from.col, to.col);
  std::string out;
  for (int row = a / kCols; row <= b / kCols; ++row) {
    // In reading order from column 70 of row 1 to column 5 of row 3, the rows give columns 70 to
    // 79, 0 to 79 and 0 to 5.
    const int c0 = block ? left : row == a / kCols ? a % kCols : 0;
    const int c1 = block ? right : row == b / kCols ? b % kCols : kCols - 1;
    std::string line;
    size_t kept = 0;
    for (int col = c0; col <= c1; ++col) {
      const char32_t c = cell_char(m, row, col);
      text::append_utf8(line, c);
      // A length in bytes, since a character may take several in UTF-8; a row of spaces keeps 0
      // and leaves an empty line.
      if (c != U' ') kept = line.size();
    }
    if (row != a / kCols) out += '\n';
    out.append(line, 0, kept);
  }
  return out;
}

void TextSelection::span(const Machine& m, Cell c, int& first, int& last) const {
  first = last = index_of(c);
  if (unit_ == Unit::Row) {
    first = c.row * kCols;
    last = first + kCols - 1;
  } else if (unit_ == Unit::Word && word_char(cell_char(m, c.row, c.col))) {
    while (first % kCols > 0 && word_char(cell_char(m, c.row, first % kCols - 1))) --first;
    while (last % kCols < kCols - 1 && word_char(cell_char(m, c.row, last % kCols + 1))) ++last;
  }
}

void TextSelection::press(const Machine& m, Cell at, int clicks, bool block) {
  on_ = dragging_ = true;
  moved_ = false;
  unit_ = clicks >= 3 ? Unit::Row : clicks == 2 ? Unit::Word : Unit::Cell;
  block_ = block && unit_ == Unit::Cell;
  anchor_ = head_ = at;
  span(m, at, anchor_first_, anchor_last_);
  head_first_ = anchor_first_;
  head_last_ = anchor_last_;
}

bool TextSelection::drag(const Machine& m, Cell at) {
  if (!dragging_ || at == head_) return false;
  head_ = at;
  // Stays set when the pointer returns to the pressed cell, so dragging out and back selects that
  // single cell.
  moved_ = true;
  span(m, at, head_first_, head_last_);
  return true;
}

std::string TextSelection::release(const Machine& m) {
  dragging_ = false;
  if (!shown()) {
    on_ = false;
    return {};
  }
  if (block_) return cells_text(m, anchor_, head_, true);
  return cells_text(m, cell_of(first()), cell_of(last()));
}

bool TextSelection::clear() {
  const bool was = shown();
  on_ = dragging_ = false;
  return was;
}

// With the word at 100 to 104 pressed and the pointer dragged back to one at 90 to 93, the
// selection is 90 to 104: the pressed word stays whole.
int TextSelection::first() const {
  return std::min(anchor_first_, head_first_);
}

int TextSelection::last() const {
  return std::max(anchor_last_, head_last_);
}

bool TextSelection::contains(Cell c) const {
  if (!shown()) return false;
  if (block_)
    return c.col >= std::min(anchor_.col, head_.col) && c.col <= std::max(anchor_.col, head_.col) &&
           c.row >= std::min(anchor_.row, head_.row) && c.row <= std::max(anchor_.row, head_.row);
  const int i = index_of(c);
  return i >= first() && i <= last();
}

void TextSelection::draw(Frame& f) const {
  if (!shown() || f.width != 640 || f.height != 400) return;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < kCols; ++col) {
      if (!contains({col, row})) continue;
      for (int y = row * 16; y < row * 16 + 16; ++y) {
        uint32_t* p = &f.pixels[size_t(y) * 640 + size_t(col) * 8];
        for (int x = 0; x < 8; ++x) p[x] ^= 0xFFFFFFu;
      }
    }
}

void TextMouse::move(const Machine& m, int x, int y) {
  at_ = cell_at(x, y);
  changed_ |= selection_.drag(m, at_);
}

TextMouse::Use TextMouse::button(const Machine& m, int button, bool down, int clicks, bool block,
                                 std::string& copied) {
  if (button < 0 || button > 2 || button == 1) return Use::Program;
  // Decided at the press and kept for the release, so a mode switch or a first mouse driver call
  // in between cannot split the pair.
  if (down) held_[button] = !m.video.graphics() && !m.mouse.called;
  if (!held_[button]) return Use::Program;
  if (!down) held_[button] = false;
  if (button == 2) return down ? Use::Paste : Use::Host;
  if (down) {
    changed_ |= selection_.clear();
    selection_.press(m, at_, clicks, block);
    changed_ |= selection_.shown();
    return Use::Host;
  }
  copied = selection_.release(m);
  return copied.empty() ? Use::Host : Use::Copy;
}

void TextMouse::service(const Machine& m) {
  if (m.video.graphics()) changed_ |= selection_.clear();
}

bool TextMouse::take_changed() {
  const bool was = changed_;
  changed_ = false;
  return was;
}

}  // namespace pc
