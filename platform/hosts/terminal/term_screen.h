// What a character terminal shows of the 80 x 25 text screen, and the bytes
// that bring it up to date: cursor moves, SGR colours and UTF-8 for the cells
// that changed since the last update.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"

namespace pc {

// Eight: bright foregrounds as bold, bright backgrounds as their dark
// colour. Sixteen: SGR 90-97 and 100-107.
enum class TermColours { Eight, Sixteen };

// A BIOS attribute in eight colours (BIOS numbers 0-7), bright foreground as
// bold. A pair that differs only in brightness would show as one colour, so
// its bright one shows as light grey instead (not bold), or, for grey and
// white, the other one as black: black on dark grey (an edit field) becomes
// black on light grey, bright blue on blue light grey on blue.
struct Eight {
  uint8_t fg, bg;
  bool bold;
  bool operator==(const Eight&) const = default;
};
Eight eight_colours(uint8_t attr);

struct TermCell {
  char32_t ch = U' ';
  uint8_t attr = 0x07;
  bool operator==(const TermCell&) const = default;
};

struct TermFrame {
  static constexpr int kCols = 80, kRows = 25;
  std::array<TermCell, kCols * kRows> cells{};
  bool cursor_visible = false;
  uint8_t cursor_row = 0, cursor_col = 0;
};

// The cells as the loaded glyph table draws them, and the hardware cursor.
void frame_from_video(const Video& v, TermFrame& f);

// ANSI colour number (0-7) of a BIOS colour (0-7).
constexpr uint8_t ansi_of_bios(uint8_t c) {
  constexpr uint8_t kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[c & 7];
}

// The character a glyph map entry stands for on the terminal: controls and
// values outside Unicode would upset the terminal, so they show as a space.
constexpr char32_t terminal_char(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
    return U' ';
  return c;
}

class TermScreen {
 public:
  struct Strings {
    std::string hide_cursor = "\x1b[?25l";
    std::string show_cursor = "\x1b[?25h";
  };

  explicit TermScreen(TermColours colours = TermColours::Sixteen)
      : TermScreen(colours, Strings()) {}
  TermScreen(TermColours colours, Strings s);

  // The terminal shows something else now (a message, a resize, a fresh
  // start): the next update clears it and writes every cell.
  void invalidate() { valid_ = false; }
  bool valid() const { return valid_; }

  // Appends the bytes that turn what the terminal shows into `f`.
  void update(const TermFrame& f, std::string& out);
  // Whether an update to `f` would write anything.
  bool differs(const TermFrame& f) const;

 private:
  struct Pen {
    uint8_t fg = 0, bg = 0;  // SGR numbers
    bool bold = false;
    bool operator==(const Pen&) const = default;
  };
  Pen pen_of(uint8_t attr) const;
  void set_pen(const Pen& p, std::string& out);
  void move_to(int row, int col, std::string& out);
  void put(int row, int col, const TermCell& c, std::string& out);

  TermColours colours_;
  Strings strings_;
  std::array<TermCell, TermFrame::kCols * TermFrame::kRows> shown_{};
  bool valid_ = false;
  bool pen_known_ = false;
  Pen pen_;
  int row_ = -1, col_ = -1;  // terminal cursor, -1 unknown
  int cursor_shown_ = -1;    // -1 unknown
};

// Clears the terminal and writes `text` from the top left, broken at spaces
// to fit `cols` columns and cut to `rows` lines; the cursor stays hidden.
void append_notice(std::string& out, std::string_view text, int cols, int rows,
                   std::string_view hide_cursor);

}  // namespace pc
