/*
 * Turns frames of an 80 x 25 PC text screen into terminal bytes, plays those bytes into a model
 * terminal and compares what it then shows. A frame of characters, attributes and a cursor goes
 * into TermScreen::update, which appends what has changed since its previous call, and the
 * Emulator consumes the result. Both ends keep state, so the output of each update has to reach
 * the same emulator, in order. Separate tests cover the reduction to eight colours, building a
 * frame from video memory and wrapping a notice.
 */
#include "platform/hosts/terminal/term_screen.h"

#include <gtest/gtest.h>

#include <random>

#include "term_emulator.h"
#include "tests/support/case_name.h"

namespace {

using pc::TermColours;
using pc::TermFrame;
using pc::TermScreen;
using term_test::Emulator;

constexpr int kCols = TermFrame::kCols, kRows = TermFrame::kRows;

// Tests edit the frame in place and call show(). The screen remembers what it last sent and the
// terminal what it last received, so a change that is left out stays visible as a difference.
struct ScreenTest : ::testing::Test {
  explicit ScreenTest(TermColours c = TermColours::Sixteen) : screen(c) {
    // Autowrap off: a character printed in the last column leaves the cursor on that row, so the
    // bottom right cell can be drawn without scrolling.
    term.feed("\x1b[?7l");  // as the host sets it up
  }
  // Updates the screen and feeds the bytes to the model terminal.
  std::string show() {
    std::string out;
    screen.update(frame, out);
    term.feed(out);
    return out;
  }
  // Row-major order: cell(5, 10) is cells[5 * 80 + 10], index 410.
  pc::TermCell& cell(int row, int col) { return frame.cells[size_t(row) * kCols + col]; }

  TermFrame frame;
  TermScreen screen;
  Emulator term{kCols, kRows};
};

// SGR numbers a BIOS attribute should come out as.
struct ColourCase {
  // The low four bits are the foreground and the high four the background: 0x1E is colour 14 on
  // colour 1.
  uint8_t attr;
  TermColours colours;
  int fg, bg;
  bool bold;
};

class ColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourTest, AttributeShowsAsTheTerminalColour) {
  const ColourCase& c = GetParam();
  TermScreen screen(c.colours);
  TermFrame frame;
  frame.cells[0] = {U'X', c.attr};
  frame.cells[1] = {U' ', c.attr};
  std::string out;
  screen.update(frame, out);
  Emulator term(kCols, kRows);
  term.feed("\x1b[?7l");
  term.feed(out);
  EXPECT_EQ(term.at(0, 0).ch, U'X');
  EXPECT_EQ(term.at(0, 0).fg, c.fg);
  EXPECT_EQ(term.at(0, 0).bg, c.bg);
  EXPECT_EQ(term.at(0, 0).bold, c.bold);
  EXPECT_EQ(term.at(0, 1).bg, c.bg) << "a space keeps its background";
}

// With sixteen colours bit 3 of either half selects the 90s or 100s, so 0x1E gives 93 on 44. With
// eight, a bright foreground becomes bold instead (33 on 44, bold) and a bright background turns
// plain, so 0xC1 gives 34 on 41.
INSTANTIATE_TEST_SUITE_P(
    Attributes, ColourTest,
    ::testing::Values(ColourCase{0x07, TermColours::Sixteen, 37, 40, false},
                      ColourCase{0x1E, TermColours::Sixteen, 93, 44, false},  // yellow on blue
                      ColourCase{0x4F, TermColours::Sixteen, 97, 41, false},
                      ColourCase{0x36, TermColours::Sixteen, 33, 46, false},  // brown on cyan
                      ColourCase{0x25, TermColours::Sixteen, 35, 42, false},
                      ColourCase{0x70, TermColours::Sixteen, 30, 47, false},
                      ColourCase{0xC1, TermColours::Sixteen, 34, 101, false},  // bright background
                      ColourCase{0x8B, TermColours::Sixteen, 96, 100, false},
                      ColourCase{0x07, TermColours::Eight, 37, 40, false},
                      ColourCase{0x1E, TermColours::Eight, 33, 44, true},
                      ColourCase{0xC1, TermColours::Eight, 34, 41, false},
                      ColourCase{0x8B, TermColours::Eight, 36, 40, true},
                      ColourCase{0x80, TermColours::Eight, 30, 47, false},  // edit field
                      ColourCase{0x19, TermColours::Eight, 37, 44, false}),
    [](const auto& info) {
      // Attributes such as 0x1E occur in both modes, and gtest needs unique names, hence the
      // suffix.
      return "attr_" + case_hex(info.param.attr) +
             (info.param.colours == TermColours::Sixteen ? "_16" : "_8");
    });

TEST(EightColours, EveryAttributeStaysReadable) {
  using pc::Eight;
  // The expected value lists foreground, background and bold. 0x19 is bright blue on blue:
  // dropping the brightness would leave 1 on 1, so the text becomes 7 on 1 instead.
  struct Special {
    uint8_t attr;
    Eight want;
  };
  // Pairs that differ only in brightness; every other attribute keeps its
  // plain eight-colour form.
  const Special kSpecial[] = {
      {0x80, {0, 7, false}}, {0x08, {7, 0, false}}, {0x91, {1, 7, false}}, {0x19, {7, 1, false}},
      {0xA2, {2, 7, false}}, {0x2A, {7, 2, false}}, {0xB3, {3, 7, false}}, {0x3B, {7, 3, false}},
      {0xC4, {4, 7, false}}, {0x4C, {7, 4, false}}, {0xD5, {5, 7, false}}, {0x5D, {7, 5, false}},
      {0xE6, {6, 7, false}}, {0x6E, {7, 6, false}}, {0xF7, {0, 7, false}}, {0x7F, {7, 0, true}},
  };
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int a = 0; a < 256; ++a) {
    const uint8_t fg = a & 15, bg = uint8_t(a >> 4);
    // The plain form: 0x1E splits into 14 on 1 and becomes {6, 1, true}.
    Eight want{uint8_t(fg & 7), uint8_t(bg & 7), bool(fg & 8)};
    for (const Special& s : kSpecial)
      if (s.attr == a) want = s.want;
    const Eight got = pc::eight_colours(uint8_t(a));
    EXPECT_EQ(got, want) << std::hex << a;
    // Equal halves such as 0x11 hide the text on a PC as well, so no contrast is asked of them.
    if (fg != bg) {
      EXPECT_NE(got.fg, got.bg) << std::hex << a;
    }
  }
}

// What a cell should look like on the model terminal.
void expect_shows(const Emulator& term, const TermFrame& f, TermColours colours, const char* when) {
  // PC colours have blue in bit 0 and red in bit 2, SGR colours the other way round. Swapping
  // those bits maps 1 to 4 and 3 to 6, while 0, 2, 5 and 7 stay.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const pc::TermCell& want = f.cells[size_t(r) * kCols + c];
      const term_test::ModelCell& got = term.at(r, c);
      const int fg = want.attr & 15, bg = want.attr >> 4;
      const bool sixteen = colours == TermColours::Sixteen;
      const pc::Eight eight = pc::eight_colours(want.attr);
      // For attribute 0xC1 the background is 12: 100 + kAnsi[4] = 101 with sixteen colours, 40 +
      // kAnsi[4] = 41 with eight.
      const int want_bg = sixteen ? (bg > 7 ? 100 : 40) + kAnsi[bg & 7] : 40 + kAnsi[eight.bg];
      const int want_fg = sixteen ? (fg > 7 ? 90 : 30) + kAnsi[fg & 7] : 30 + kAnsi[eight.fg];
      ASSERT_EQ(got.ch, want.ch) << when << " at " << r << "," << c;
      ASSERT_EQ(got.bg, want_bg) << when << " at " << r << "," << c;
      if (want.ch == U' ') continue;  // the foreground of a space is not seen
      ASSERT_EQ(got.fg, want_fg) << when << " at " << r << "," << c;
      ASSERT_EQ(got.bold, !sixteen && eight.bold) << when << " at " << r << "," << c;
    }
  // A hidden cursor may be left anywhere, so its position is compared only while it is visible.
  if (f.cursor_visible) {
    EXPECT_TRUE(term.cursor_visible()) << when;
    EXPECT_EQ(term.cursor_row(), f.cursor_row) << when;
    EXPECT_EQ(term.cursor_col(), f.cursor_col) << when;
  } else {
    EXPECT_FALSE(term.cursor_visible()) << when;
  }
}

class RandomUpdates : public ::testing::TestWithParam<TermColours> {};

// Whatever changes from frame to frame, the terminal ends up showing the
// frame: runs, gaps, the last column, colour changes, the cursor.
TEST_P(RandomUpdates, TerminalShowsEveryFrame) {
  const TermColours colours = GetParam();
  TermScreen screen(colours);
  Emulator term(kCols, kRows);
  term.feed("\x1b[?7l");
  TermFrame f;
  // The fixed seed replays the same frames on each run, so a reported step number can be
  // reproduced.
  std::mt19937 rng(12345);
  const char32_t kChars[] = {U' ', U'a', U'Z', U'ư', U'─', U'☺', U'█', U'ệ'};
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  for (int step = 0; step < 400; ++step) {
    const int kind = pick(10);
    // One step in ten rewrites the whole screen in order, three in ten touch 0 to 3 cells and the
    // rest 0 to 59.
    const int changes = kind == 0 ? 2000 : kind < 4 ? pick(4) : pick(60);
    for (int k = 0; k < changes; ++k) {
      pc::TermCell& c = f.cells[size_t(kind == 0 ? k : pick(2000))];
      c.ch = kChars[pick(8)];
      // Two cells in three take one of two common attributes, so neighbours often share a colour
      // and runs of equal colour occur.
      c.attr = pick(3) == 0 ? uint8_t(pick(256)) : uint8_t(pick(2) ? 0x1E : 0x70);
    }
    if (pick(5) == 0) {  // a run along a row, often up to the last column
      const int row = pick(kRows), from = pick(kCols);
      // The end is exclusive and never passes the row: from column 79, pick(1) is 0 and the run
      // ends at 80.
      const int to = pick(2) ? kCols : from + pick(kCols - from) + 1;
      for (int col = from; col < to; ++col) f.cells[size_t(row) * kCols + col] = {U'=', 0x4F};
    }
    if (pick(4) == 0) {
      f.cursor_visible = pick(3) != 0;
      f.cursor_row = uint8_t(pick(kRows));
      f.cursor_col = uint8_t(pick(kCols));
    }
    if (pick(50) == 0) screen.invalidate();
    std::string out;
    screen.update(f, out);
    term.feed(out);
    expect_shows(term, f, colours, ("step " + std::to_string(step)).c_str());
    // An ASSERT in expect_shows returns from that function alone; without this check each later
    // step would fail too.
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, RandomUpdates,
                         ::testing::Values(TermColours::Sixteen, TermColours::Eight),
                         [](const auto& info) {
                           return info.param == TermColours::Sixteen ? "sixteen" : "eight";
                         });

TEST_F(ScreenTest, OnlyChangedCellsGoOut) {
  show();
  EXPECT_EQ(show(), "") << "nothing changed, nothing written";

  term.reset_count();
  cell(5, 10) = {U'A', 0x1E};
  cell(5, 70) = {U'B', 0x1E};
  cell(20, 0) = {U'C', 0x07};
  show();
  // Columns 10 and 70 share a row, yet the 59 cells between them must not be reprinted.
  EXPECT_EQ(term.printed(), 3);

  // The glyph table changed what a byte draws: the cell changes too.
  term.reset_count();
  cell(5, 10).ch = U'ă';
  show();
  EXPECT_EQ(term.printed(), 1);
  EXPECT_EQ(term.at(5, 10).ch, U'ă');
}

TEST_F(ScreenTest, InvalidateRepaintsEveryCell) {
  cell(0, 0) = {U'Q', 0x07};
  show();
  // The screen object does not see this erase. Without invalidate() the unchanged frame would
  // produce no output and the terminal would stay blank.
  term.feed("\x1b[H\x1b[2J");  // someone else wrote over the terminal
  term.reset_count();
  screen.invalidate();
  show();
  EXPECT_EQ(term.printed(), kCols * kRows);
  EXPECT_EQ(term.at(0, 0).ch, U'Q');
}

TEST_F(ScreenTest, CursorFollowsTheHardwareCursor) {
  frame.cursor_visible = true;
  frame.cursor_row = 24;
  frame.cursor_col = 79;
  show();
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_EQ(term.cursor_row(), 24);
  EXPECT_EQ(term.cursor_col(), 79);

  frame.cursor_row = 3;
  frame.cursor_col = 7;
  // A moved cursor counts as a difference even though no cell has changed.
  EXPECT_TRUE(screen.differs(frame));
  show();
  EXPECT_EQ(term.cursor_row(), 3);
  EXPECT_EQ(term.cursor_col(), 7);

  frame.cursor_visible = false;
  show();
  EXPECT_FALSE(term.cursor_visible());

  // A cursor parked off the 80 x 25 cells is hidden too.
  frame.cursor_visible = true;
  // Rows run from 0 to 24, so 25 is the first one outside.
  frame.cursor_row = 25;
  show();
  EXPECT_FALSE(term.cursor_visible());
  // The frame still asks for a visible cursor while the terminal hides it; that must not count as
  // a pending change once it has been shown.
  EXPECT_FALSE(screen.differs(frame));
}

TEST(FrameFromVideo, CellsThroughTheGlyphMapAndTheCursorShape) {
  pc::Video v;
  for (int i = 0; i < 256; ++i) v.unicode[i] = char32_t('a' + i % 26);
  v.unicode[0xAD] = U'ư';
  v.unicode[0x01] = U'☺';
  v.unicode[0x02] = U'\x1b';  // a map must not smuggle controls to the terminal
  v.unicode[0x03] = 0;
  const uint8_t bytes[] = {0xAD, 0x01, 0x02, 0x03, 'c'};
  for (int i = 0; i < 5; ++i) {
    v.text[i * 2] = bytes[i];
    v.text[i * 2 + 1] = uint8_t(0x10 + i);
  }
  // Video memory holds character and attribute pairs, so byte 3999 is the attribute of the last
  // cell, 1999.
  v.text[3999] = 0x9F;
  pc::TermFrame f;

  struct Shape {
    uint8_t start, end;
    bool visible;
  };
  // Bit 0x20 of the start line hides the cursor whatever the other bits say, and so does a start
  // line below the end line, as in 14 to 13.
  for (const Shape s : {Shape{13, 14, true}, Shape{0, 15, true}, Shape{0x20, 0, false},
                        Shape{0x20 | 13, 14, false}, Shape{14, 13, false}}) {
    v.cursor_start = s.start;
    v.cursor_end = s.end;
    v.cursor_row = 4;
    v.cursor_col = 9;
    pc::frame_from_video(v, f);
    EXPECT_EQ(f.cursor_visible, s.visible) << int(s.start) << "-" << int(s.end);
    EXPECT_EQ(f.cursor_row, 4);
    EXPECT_EQ(f.cursor_col, 9);
  }
  // The escape and the zero in the map both turn into spaces. 'c' is 99, and 99 % 26 = 21, which
  // gives 'v'.
  const char32_t want[] = {U'ư', U'☺', U' ', U' ', U'a' + ('c' % 26)};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(f.cells[i].ch, want[i]) << i;
    EXPECT_EQ(f.cells[i].attr, 0x10 + i) << i;
  }
  EXPECT_EQ(f.cells[1999].attr, 0x9F);
}

TEST(Notice, WrapsAtSpacesAndStaysInsideTheTerminal) {
  const std::string text =
      "This program needs a terminal of at least 80 x 25; unbreakable_"
      "word_longer_than_the_line ends.";
  std::string out;
  // The last argument is passed through to the output: it hides the cursor, which the emulator
  // confirms below.
  pc::append_notice(out, text, 20, 6, "\x1b[?25l");
  Emulator term(20, 6);
  term.feed("\x1b[?7l");
  term.feed(out);  // printing past the edge fails the test
  EXPECT_FALSE(term.cursor_visible());
  EXPECT_EQ(term.row_text(0), U"This program needs a");
  EXPECT_EQ(term.row_text(1), U"terminal of at least");
  // The next word is wider than 20 columns, so it starts on a row of its own and is split there
  // after 20 characters.
  EXPECT_EQ(term.row_text(2), U"80 x 25;            ");
  EXPECT_EQ(term.row_text(3), U"unbreakable_word_lon");
  EXPECT_EQ(term.row_text(4), U"ger_than_the_line   ");
  EXPECT_EQ(term.row_text(5), U"ends.               ");

  // Fewer rows than the text needs: cut, never past the last row.
  out.clear();
  pc::append_notice(out, text, 20, 2, "");
  Emulator small(20, 2);
  small.feed("\x1b[?7l");
  small.feed(out);
  EXPECT_EQ(small.row_text(1), U"terminal of at least");
}

}  // namespace
