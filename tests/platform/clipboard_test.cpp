// Pastes taken as typed text and paced, and text cells selected and copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

#include "base/tcvn3_text.h"
#include "fixture.h"
#include "platform/hosts/paste.h"
#include "platform/hosts/selection.h"
#include "tests/support/temp_folder.h"

namespace pc {
namespace {

// The bytes keys give, Enter as CR.
std::string typed(const std::vector<PcKey>& keys) {
  std::string out;
  for (const PcKey& k : keys) out += char(k.ascii);
  return out;
}

TEST(PasteKeys, ALineEndIsEnterOnlyAtTheEnd) {
  struct Case {
    const char* text;
    const char* want;  // UTF-8; \r for Enter
    bool cut;
    size_t missing;
  };
  const Case cases[] = {
      {"Nguyễn Văn Ánh", "Nguyễn Văn ánh", false, 0},
      {"Hà Nội\n", "Hà Nội\r", false, 0},
      {"Hà Nội\r\n", "Hà Nội\r", false, 0},
      {"Hà Nội\r", "Hà Nội\r", false, 0},
      {"một\nhai\nba", "một", true, 0},
      {"một\r\nhai\r\n", "một", true, 0},
      {"một\n\n", "một", true, 0},
      {"\n", "\r", false, 0},
      {"a\tb", "a b", false, 0},
      {"e\xcc\x82\xcc\x81 x€\n", "ế x\r", false, 1},
      {"", "", false, 0},
  };
  for (const Case& c : cases) {
    const PasteKeys p = paste_keys(c.text);
    EXPECT_EQ(typed(p.keys), tcvn3::from_utf8(c.want)) << c.text;
    EXPECT_EQ(p.cut, c.cut) << c.text;
    EXPECT_EQ(p.missing, c.missing) << c.text;
  }
  EXPECT_EQ(paste_keys("Hà Nội\n").keys.back(), pc_key(Key::Enter));
  EXPECT_EQ(paste_note(paste_keys("ab\n")), "");
  EXPECT_NE(paste_note(paste_keys("a\nb")).find("line end"), std::string::npos);
  const std::string both = paste_note(paste_keys("€\nb"));
  EXPECT_NE(both.find("line end"), std::string::npos) << both;
  EXPECT_NE(both.find("TCVN3"), std::string::npos) << both;
}

// One key at a service point, once the program has read the one before;
// the recording has each as typed text at its own service point.
TEST_F(MachineTest, APasteGoesAKeyAServicePointIntoTheRecording) {
  const support::TempFolder dir;
  const std::string path = (dir.path() / "run.txt").string();
  std::string error;
  {
    Recorder rec;
    ASSERT_TRUE(rec.open(path, "sdl", {}, error)) << error;
    Inbox in;
    PasteQueue q;
    q.add(paste_keys("Vă\n").keys);
    q.add(paste_keys("x").keys);
    std::string got;
    for (int point = 1; point <= 12; ++point) {
      m().services = uint64_t(point);
      q.feed(m(), in);
      in.deliver(m(), point * std::chrono::milliseconds(1), rec);
      EXPECT_LE(m().keyboard.bytes.size(), 1u);
      // The program reads a key at every other service point.
      if (point % 2 == 0)
        for (; !m().keyboard.bytes.empty(); m().keyboard.bytes.pop_front())
          got += char(m().keyboard.bytes.front().value);
    }
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(got, tcvn3::from_utf8("Vă\rx"));
  }
  std::ifstream f(path);
  const std::string r{std::istreambuf_iterator<char>(f), {}};
  EXPECT_NE(r.find("at 1 service 1\nkey V\nat 3 service 3\ntype ă\nat 5 service 5\nkey Enter\n"
                   "at 7 service 7\nkey x\n"),
            std::string::npos)
      << r;
}

class TextCells : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    for (int i = 0; i < 80 * 25; ++i) m().video.text[i * 2] = ' ';
    put(2, 10, U"┌──────────┐");
    put(3, 10, U"│ Nhập mới │   xa");
    put(4, 10, U"└──────────┘");
  }
  // Each character beyond ASCII gets a code of its own, its glyph drawing it.
  void put(int row, int col, std::u32string_view text) {
    for (const char32_t c : text) {
      uint8_t code = uint8_t(c);
      if (c >= 0x80) {
        code = 0x80;
        while (m().video.unicode[code] != c && code < next_) ++code;
        if (code == next_) m().video.unicode[next_++] = c;
      }
      m().video.text[(row * 80 + col++) * 2] = code;
    }
  }
  uint8_t next_ = 0x80;
  // A press at `from`, a drag to `to`, the release.
  std::string select(Cell from, Cell to, int clicks = 1, bool block = false) {
    sel_.press(m(), from, clicks, block);
    sel_.drag(m(), to);
    return sel_.release(m());
  }
  TextSelection sel_;
};

TEST_F(TextCells, ADragTakesTheCellsBetweenAsText) {
  struct Case {
    Cell from, to;
    int clicks;
    bool block;
    const char* want;
  };
  const Case cases[] = {
      {{12, 3}, {19, 3}, 1, false, "Nhập mới"},
      {{19, 3}, {12, 3}, 1, false, "Nhập mới"},         // backwards
      {{12, 3}, {30, 3}, 1, false, "Nhập mới │   xa"},  // the row's trailing spaces cut
      {{21, 2}, {11, 3}, 1, false, "┐\n          │"},   // reading order over rows
      {{10, 2}, {21, 4}, 1, true, "┌──────────┐\n│ Nhập mới │\n└──────────┘"},
      {{21, 4}, {10, 2}, 1, true, "┌──────────┐\n│ Nhập mới │\n└──────────┘"},
      {{14, 3}, {14, 3}, 2, false, "Nhập"},      // a word
      {{14, 3}, {17, 3}, 2, false, "Nhập mới"},  // word by word
      {{14, 3}, {10, 3}, 2, false, "│ Nhập"},    // a frame stops a word, but not a drag
      {{5, 3}, {5, 3}, 3, false, "          │ Nhập mới │   xa"},  // a row
      {{12, 3}, {12, 3}, 1, false, ""},                           // a click selects nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(select(c.from, c.to, c.clicks, c.block), c.want);
    EXPECT_EQ(sel_.shown(), *c.want != 0) << c.want;
  }
}

TEST_F(TextCells, TheScreenIsTwentyFiveRowsCut) {
  const std::string s = screen_text(m());
  EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 24);
  EXPECT_NE(s.find("\n\n          ┌──────────┐\n          │ Nhập mới │   xa\n"), std::string::npos)
      << s;
  EXPECT_EQ(s.find(" \n"), std::string::npos);
}

TEST_F(TextCells, TheSelectionIsDrawnInvertedWhereItIs) {
  Frame f;
  render_frame(m(), f);
  const Frame plain = f;
  sel_.press(m(), {12, 3}, 1, false);
  EXPECT_FALSE(sel_.drag(m(), {12, 3}));
  EXPECT_TRUE(sel_.drag(m(), {13, 3}));
  EXPECT_TRUE(sel_.dragging());
  sel_.draw(f);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool in = y / 16 == 3 && x / 8 >= 12 && x / 8 <= 13;
      const uint32_t want = in ? plain.pixels[y * 640 + x] ^ 0xFFFFFF : plain.pixels[y * 640 + x];
      ASSERT_EQ(f.pixels[y * 640 + x], want) << x << "," << y;
    }
  EXPECT_TRUE(sel_.clear());
  EXPECT_FALSE(sel_.clear());
  EXPECT_FALSE(sel_.drag(m(), {20, 3}));  // no button held any more
}

// Who gets a button: the host only in text mode, and only while the program
// has never called the mouse driver; a release goes where its press went.
TEST_F(TextCells, TheHostTakesTheButtonsOnlyFromAProgramWithoutAMouse) {
  using Use = TextMouse::Use;
  TextMouse mouse;
  std::string copied;
  auto press = [&](int b) { return mouse.button(m(), b, true, 1, false, copied); };
  auto release = [&](int b) { return mouse.button(m(), b, false, 1, false, copied); };

  mouse.move(m(), 12 * 8, 3 * 16 + 5);
  EXPECT_EQ(press(0), Use::Host);
  EXPECT_FALSE(mouse.take_changed());  // a press alone shows nothing
  mouse.move(m(), 19 * 8 + 7, 3 * 16);
  EXPECT_TRUE(mouse.take_changed());
  EXPECT_FALSE(mouse.take_changed());
  EXPECT_EQ(release(0), Use::Copy);
  EXPECT_EQ(copied, "Nhập mới");
  EXPECT_EQ(press(2), Use::Paste);
  EXPECT_EQ(release(2), Use::Host);
  EXPECT_EQ(press(1), Use::Program);
  EXPECT_EQ(release(1), Use::Program);

  // Pressed in text mode, released in graphics: still the host's; graphics
  // end the selection.
  EXPECT_EQ(press(0), Use::Host);
  mouse.move(m(), 0, 0);
  mouse.take_changed();
  Regs r;
  r.ax = 0x4F02;
  r.bx = 0x101;
  int86(0x10, r);
  mouse.service(m());
  EXPECT_TRUE(mouse.take_changed());
  EXPECT_EQ(release(0), Use::Host);
  EXPECT_EQ(press(0), Use::Program);
  EXPECT_EQ(press(2), Use::Program);

  // A text mode again, with a program that has called the mouse driver.
  r.ax = 3;
  int86(0x10, r);
  EXPECT_EQ(release(0), Use::Program);
  EXPECT_EQ(release(2), Use::Program);
  EXPECT_EQ(press(0), Use::Host);
  EXPECT_EQ(release(0), Use::Host);
  r.ax = 0;
  int86(0x33, r);
  EXPECT_EQ(press(0), Use::Program);
  EXPECT_EQ(press(2), Use::Program);
}

}  // namespace
}  // namespace pc
