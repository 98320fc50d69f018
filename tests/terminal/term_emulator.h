// A small model of a terminal: applies what the terminal host writes (cursor
// moves, SGR, erase, private modes, UTF-8) to a grid, so tests can look at
// the screen the user would see. Anything else it does not know fails the
// test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace term_test {

// Serves both as a screen cell and as the pen, where ch has no meaning.
struct ModelCell {
  char32_t ch = U' ';
  int fg = 39, bg = 49;  // SGR numbers; 39/49 the default colours
  bool bold = false;
};

// feed passes each escape sequence to escape, which moves the cursor or changes the pen and modes,
// and each character to print, which stamps the pen into the grid. Nothing is carried over between
// calls, so a sequence split across two of them is reported as unfinished. Rows and columns count
// from 0.
class Emulator {
 public:
  Emulator(int cols, int rows) : cols_(cols), rows_(rows), cells_(size_t(cols) * rows) {}

  void feed(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] == '\x1b') {
        i = escape(s, i);
        continue;
      }
      // The cast matters where char is signed: bytes of UTF-8 characters would be negative and be
      // taken for control bytes.
      if (uint8_t(s[i]) < 0x20) {
        ADD_FAILURE() << "control byte " << int(s[i]) << " in the output";
        ++i;
        continue;
      }
      print(text::next_utf8(s, i));
    }
  }

  const ModelCell& at(int row, int col) const { return cells_[size_t(row) * cols_ + col]; }
  std::u32string row_text(int row, int from = 0, int n = -1) const {
    std::u32string t;
    for (int c = from; c < (n < 0 ? cols_ : from + n); ++c) t += at(row, c).ch;
    return t;
  }
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  bool cursor_visible() const { return cursor_visible_; }
  bool autowrap() const { return autowrap_; }
  bool alternate() const { return alternate_; }
  int printed() const { return printed_; }
  void reset_count() { printed_ = 0; }

 private:
  void print(char32_t c) {
    // Counted before the range check, so a character outside the screen is included.
    ++printed_;
    if (row_ >= rows_ || col_ >= cols_) {
      ADD_FAILURE() << "printing outside the screen at " << row_ << "," << col_;
      return;
    }
    ModelCell& cell = cells_[size_t(row_) * cols_ + col_];
    // Copies colours and bold from the pen; the character has to be set afterwards, or the pen's
    // own would replace it.
    cell = pen_;
    cell.ch = c;
    // The cursor stays in the last column after writing there. With autowrap on, a real terminal
    // could wrap and scroll at this point, so that is reported.
    if (col_ + 1 < cols_)
      ++col_;
    else if (autowrap_)
      ADD_FAILURE() << "wrote the last column with autowrap on";
  }

  size_t escape(std::string_view s, size_t i) {
    if (i + 1 >= s.size() || s[i + 1] != '[') {
      ADD_FAILURE() << "unknown escape at " << i;
      // This may lie beyond the end of the text, which the loop condition in feed allows for.
      return i + 2;
    }
    size_t j = i + 2;
    bool priv = j < s.size() && s[j] == '?';
    if (priv) ++j;
    // One parameter of 0 exists from the start, so a bare m resets the pen and a bare H goes home.
    // A semicolon opens the next: 12;5 becomes {12, 5}.
    std::vector<int> p{0};
    for (; j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';'); ++j) {
      if (s[j] == ';')
        p.push_back(0);
      else
        p.back() = p.back() * 10 + (s[j] - '0');
    }
    if (j >= s.size()) {
      ADD_FAILURE() << "unfinished sequence";
      return j;
    }
    const char f = s[j];
    if (priv && (f == 'h' || f == 'l')) {
      for (int mode : p) {
        if (mode == 25) cursor_visible_ = f == 'h';
        if (mode == 7) autowrap_ = f == 'h';
        if (mode == 1049) alternate_ = f == 'h';
      }
    } else if (!priv && f == 'H') {
      // The sequence counts from 1, and 0 or a left-out number means 1, so 3;9H gives row 2,
      // column 8.
      row_ = std::max(p[0], 1) - 1;
      col_ = p.size() > 1 ? std::max(p[1], 1) - 1 : 0;
      if (row_ >= rows_ || col_ >= cols_) ADD_FAILURE() << "cursor moved off the screen";
    } else if (!priv && f == 'm') {
      for (int n : p) sgr(n);
    } else if (!priv && f == 'J' && p[0] == 2) {
      // Erased cells take the pen's background, so the colour set before the erase matters. The
      // cursor does not move.
      for (ModelCell& c : cells_) c = ModelCell{U' ', 39, pen_.bg, false};
    } else {
      ADD_FAILURE() << "unknown sequence ending in '" << f << "'";
    }
    return j + 1;
  }

  void sgr(int n) {
    if (n == 0)
      pen_ = ModelCell{};
    else if (n == 1)
      pen_.bold = true;
    else if (n == 22)
      pen_.bold = false;
    else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97))
      pen_.fg = n;
    else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107))
      pen_.bg = n;
    else
      ADD_FAILURE() << "unknown SGR " << n;
  }

  int cols_, rows_;
  std::vector<ModelCell> cells_;
  ModelCell pen_;
  int row_ = 0, col_ = 0;
  bool cursor_visible_ = true, autowrap_ = true, alternate_ = false;
  int printed_ = 0;
};

}  // namespace term_test
