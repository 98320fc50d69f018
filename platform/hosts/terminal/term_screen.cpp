/*
 * Copies the machine's text screen into a frame of characters and attributes, and works out the
 * escape bytes that turn the terminal's picture into that frame. update() compares the cells with
 * shown_, and put() writes a cell after moving the cursor and changing colours where needed. Both
 * moves and colours are left out when row_, col_ and pen_ say the terminal already has them, so
 * anything else written to the terminal calls for invalidate() before the next update. Bytes are
 * only appended to a string; the caller sends them.
 */
#include "platform/hosts/terminal/term_screen.h"

#include <algorithm>
#include <utility>

#include "base/utf8.h"

namespace pc {

namespace {

constexpr int kCols = TermFrame::kCols, kRows = TermFrame::kRows;
// Unchanged cells between two changed ones are written again when there
// are this few of them: cheaper than a cursor move.
constexpr int kGapFill = 3;

// Digits come out lowest first and are appended in reverse; the do loop makes zero give "0". `n`
// must not be negative.
void append_number(std::string& out, int n) {
  char digits[12];
  int k = 0;
  do {
    digits[k++] = char('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (k > 0) out += digits[--k];
}

void append_clear(std::string& out) {
  out += "\x1b[0m\x1b[H\x1b[2J";
}

}  // namespace

void frame_from_video(const Video& v, TermFrame& f) {
  // Each cell is two bytes, character code then attribute, so the text buffer must hold at least
  // 80 x 25 x 2 = 4000 bytes.
  const uint8_t* cell = v.text.data();
  for (TermCell& c : f.cells) {
    c.ch = terminal_char(v.unicode[cell[0]]);
    c.attr = cell[1];
    cell += 2;
  }
  f.cursor_visible = !(v.cursor_start & 0x20) && v.cursor_start <= v.cursor_end;
  f.cursor_row = v.cursor_row;
  f.cursor_col = v.cursor_col;
}

TermScreen::TermScreen(TermColours colours, Strings s)
    : colours_(colours), strings_(std::move(s)) {}

Eight eight_colours(uint8_t attr) {
  const uint8_t fg = attr & 15, bg = attr >> 4;
  Eight e{uint8_t(fg & 7), uint8_t(bg & 7), bool(fg & 8)};
  // A pair that was one colour from the start, such as 0x11, stays invisible.
  if (e.fg != e.bg || fg == bg) return e;
  // Grey cannot stand in for itself: 0x7F (white on grey) becomes bold grey on black, 0xF7 (grey
  // on white) black on grey.
  if (e.fg == 7) {
    (fg & 8 ? e.bg : e.fg) = 0;
  } else if (fg & 8) {
    e.fg = 7;
    e.bold = false;
  } else {
    e.bg = 7;
  }
  return e;
}

TermScreen::Pen TermScreen::pen_of(uint8_t attr) const {
  const uint8_t fg = attr & 15, bg = attr >> 4;
  Pen p;
  if (colours_ == TermColours::Sixteen) {
    // Attribute 0x19 (bright blue on blue) gives 90 + 4 = 94 and 40 + 4 = 44 here; the
    // eight-colour branch gives 37 and 44.
    p.fg = uint8_t((fg & 8 ? 90 : 30) + ansi_of_bios(fg));
    p.bg = uint8_t((bg & 8 ? 100 : 40) + ansi_of_bios(bg));
  } else {
    const Eight e = eight_colours(attr);
    p.fg = uint8_t(30 + ansi_of_bios(e.fg));
    p.bg = uint8_t(40 + ansi_of_bios(e.bg));
    p.bold = e.bold;
  }
  return p;
}

void TermScreen::set_pen(const Pen& p, std::string& out) {
  out += "\x1b[";
  bool first = true;
  auto part = [&](int n) {
    if (!first) out += ';';
    first = false;
    append_number(out, n);
  };
  if (!pen_known_) {
    part(0);
    if (p.bold) part(1);
    part(p.fg);
    part(p.bg);
  } else {
    // With a known pen, put() comes here only when something differs, so at least one part
    // follows. An empty list, ESC [ m, would reset every attribute.
    if (p.bold != pen_.bold) part(p.bold ? 1 : 22);
    if (p.fg != pen_.fg) part(p.fg);
    if (p.bg != pen_.bg) part(p.bg);
  }
  out += 'm';
  pen_ = p;
  pen_known_ = true;
}

void TermScreen::move_to(int row, int col, std::string& out) {
  if (row == row_ && col == col_) return;
  out += "\x1b[";
  append_number(out, row + 1);
  // A missing column means the first one: row 4, column 0 goes out as ESC [ 5 H.
  if (col > 0) {
    out += ';';
    append_number(out, col + 1);
  }
  out += 'H';
  row_ = row;
  col_ = col;
}

void TermScreen::put(int row, int col, const TermCell& c, std::string& out) {
  move_to(row, col, out);
  const Pen p = pen_of(c.attr);
  // A space shows only its background.
  const bool same = pen_known_ && (p == pen_ || (c.ch == U' ' && p.bg == pen_.bg));
  if (!same) set_pen(p, out);
  text::append_utf8(out, c.ch);
  // Past the last column the terminal's cursor is not reliably anywhere.
  col_ = col + 1 < kCols ? col + 1 : -1;
}

void TermScreen::update(const TermFrame& f, std::string& out) {
  const bool full = !valid_;
  if (full) {
    append_clear(out);
    pen_known_ = false;
    row_ = col_ = 0;
  }
  for (int row = 0; row < kRows; ++row) {
    const TermCell* now = &f.cells[size_t(row) * kCols];
    TermCell* was = &shown_[size_t(row) * kCols];
    if (!full && std::equal(now, now + kCols, was)) continue;
    for (int col = 0; col < kCols; ++col) {
      if (!full && now[col] == was[col]) continue;
      // With changes in columns 10 and 13, col_ is 11 after the first, so 11 and 12 are written
      // again instead of a move.
      if (row_ == row && col_ >= 0 && col_ < col && col - col_ <= kGapFill)
        for (int c = col_; c < col; ++c) put(row, c, now[c], out);
      put(row, col, now[col], out);
      was[col] = now[col];
    }
  }
  valid_ = true;

  const bool cursor = f.cursor_visible && f.cursor_row < kRows && f.cursor_col < kCols;
  if (cursor) {
    move_to(f.cursor_row, f.cursor_col, out);
    if (cursor_shown_ != 1) out += strings_.show_cursor;
    cursor_shown_ = 1;
  } else if (cursor_shown_ != 0) {
    out += strings_.hide_cursor;
    cursor_shown_ = 0;
  }
}

bool TermScreen::differs(const TermFrame& f) const {
  if (!valid_ || f.cells != shown_) return true;
  const bool cursor = f.cursor_visible && f.cursor_row < kRows && f.cursor_col < kCols;
  if (!cursor) return cursor_shown_ != 0;
  return cursor_shown_ != 1 || row_ != f.cursor_row || col_ != f.cursor_col;
}

void append_notice(std::string& out, std::string_view text, int cols, int rows,
                   std::string_view hide_cursor) {
  append_clear(out);
  out += hide_cursor;
  if (cols < 1 || rows < 1) return;
  int row = 0;
  size_t i = 0;
  while (i < text.size() && row < rows) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) break;
    // Take whole words up to the width; a word longer than a line is cut.
    size_t end = i, fit = i;
    while (end < text.size()) {
      size_t word = end;
      while (word < text.size() && text[word] == ' ') ++word;
      size_t stop = word;
      while (stop < text.size() && text[stop] != ' ') ++stop;
      // In 10 columns "This program" needs 12, so the line ends after "This" and the next starts
      // at "program".
      if (stop - i > size_t(cols)) break;
      fit = end = stop;
    }
    if (fit == i) fit = i + size_t(cols);
    out += "\x1b[";
    append_number(out, row + 1);
    out += 'H';
    out.append(text.substr(i, fit - i));
    i = fit;
    ++row;
  }
}

}  // namespace pc
