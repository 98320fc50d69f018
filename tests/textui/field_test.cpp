// Text and numeric edit fields, and the string helpers.
#include <cstring>
#include <string>
#include <vector>

#include "base/tcvn3.h"
#include "fixture.h"
#include "platform/machine/scan_codes.h"

namespace {

// ext() keeps an extended key apart from the character with the same number: the scan code of Up
// is 72, which is also 'H'.
constexpr int kHome = ext(pc::scan::kHome), kUp = ext(pc::scan::kUp), kPgUp = ext(pc::scan::kPgUp),
              kLeft = ext(pc::scan::kLeft), kRight = ext(pc::scan::kRight),
              kEnd = ext(pc::scan::kEnd), kDown = ext(pc::scan::kDown),
              kPgDn = ext(pc::scan::kPgDn), kIns = ext(pc::scan::kIns), kDel = ext(pc::scan::kDel);
constexpr int kBs = 8, kEnter = 13, kEsc = 27;

// Keys: a text typed as it stands, then the key codes.
std::vector<int> keys(const std::string& typed, std::vector<int> more = {}) {
  // Each char is widened to an int key code. The typed texts here are ASCII; a byte above 0x7F
  // would come out negative where char is signed.
  std::vector<int> k(typed.begin(), typed.end());
  k.insert(k.end(), more.begin(), more.end());
  return k;
}
// Joins key lists, so that a case can alternate typed text and special keys: keys("", {kHome}) +
// keys("X", {kEnter}) is Home, X, Enter.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class FieldTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // Both flags outlive a field call, so a Ctrl-Z typed in one test would otherwise change how
    // the next one reads its letters.
    vd_string::TYPE_FONT = 0;
    vd_num::TYPE_FONT = 0;
  }

  struct Edit {
    int16_t result;
    std::string text;
  };
  // Runs a field at (10, 5) over a buffer of exactly limit+1 bytes followed
  // by guard bytes that must survive.
  Edit edit(const std::string& start, uint8_t limit, const std::vector<int>& k, uint8_t mode = 0,
            bool numeric = false, uint8_t real = 0) {
    // With limit 5 this is 14 bytes: 0 to 5 hold the text and its terminator, 6 to 13 are the
    // guard.
    std::vector<char> buf(size_t(limit) + 1 + 8, '#');
    // The terminator is copied too, so the start text may have at most limit characters.
    std::memcpy(buf.data(), start.c_str(), start.size() + 1);
    // The keys are queued first because the field call returns only after it has read a key that
    // ends it.
    press(k);
    const int16_t r = numeric ? vd_getnum(10, 5, buf.data(), limit, real, mode)
                              : vd_getstring(10, 5, buf.data(), limit, mode);
    for (size_t i = size_t(limit) + 1; i < buf.size(); ++i)
      EXPECT_EQ(buf[i], '#') << "buffer overrun at " << i;
    // The text is read up to its terminator, so leftovers behind a shortened text do not show in
    // the comparison.
    return {r, buf.data()};
  }
};

struct Case {
  const char* name;
  const char* start;
  // Up and Down depend on the mode: Up cuts the text at the cursor in mode 0 and Down does so in
  // mode 2, while in mode 1 both end the field with result 0.
  uint8_t limit, mode;
  std::vector<int> keys;
  int16_t result;
  const char* text;
};

TEST_F(FieldTest, TextFieldKeys) {
  // "HMPSGKOQ" spells the scan codes of Up, Right, Down, Del, Home, Left, End and PgDn, so a field
  // that mixed up the two kinds of key would move or delete instead of typing. In "toans" the s
  // puts its tone on the a, past the n. The Ctrl-Z case types "dd" raw, switches back, and the
  // second "dd" is composed into one letter.
  const Case cases[] = {
      {"cursor after the text; limit keeps two of three", "abc", 5, 0, keys("def", {kEnter}), 1,
       "abcde"},
      {"full field drops letters", "", 3, 0, keys("abcdefgh", {kEnter}), 1, "abc"},
      {"capitals with arrow codes are letters", "", 8, 0, keys("HMPSGKOQ", {kEnter}), 1,
       "HMPSGKOQ"},
      {"left inserts before", "abc", 9, 0, keys("", {kLeft}) + keys("X", {kEnter}), 1, "abXc"},
      {"home and page up", "abc", 9, 0,
       keys("", {kHome}) + keys("X", {kPgUp}) + keys("Y", {kEnter}), 1, "YXabc"},
      {"end and page down", "abc", 9, 0,
       keys("", {kHome, kEnd}) + keys("X", {kHome, kPgDn}) + keys("Y", {kEnter}), 1, "abcXY"},
      {"right stops at the end", "ab", 9, 0,
       keys("", {kHome, kRight, kRight, kRight}) + keys("X", {kEnter}), 1, "abX"},
      {"left stops at 0", "ab", 9, 0, keys("", {kLeft, kLeft, kLeft}) + keys("X", {kEnter}), 1,
       "Xab"},
      {"backspace at 0", "abc", 9, 0, {kHome, kBs, kEnter}, 1, "abc"},
      {"backspace", "abc", 9, 0, {kLeft, kBs, kEnter}, 1, "ac"},
      {"delete at the end", "abc", 9, 0, {kDel, kEnter}, 1, "abc"},
      {"delete", "abc", 9, 0, {kHome, kDel, kEnter}, 1, "bc"},
      {"insert cuts", "abcdef", 9, 0, {kHome, kRight, kRight, kIns, kEnter}, 1, "ab"},
      {"up cuts in mode 0", "abcdef", 9, 0, {kHome, kRight, kRight, kUp, kEnter}, 1, "ab"},
      {"down cuts in mode 2", "abcdef", 9, 2, {kHome, kRight, kRight, kDown, kEnter}, 1, "ab"},
      {"up ends mode 1", "abcdef", 9, 1, {kHome, kRight, kUp}, 0, "abcdef"},
      {"down ends mode 1", "abcdef", 9, 1, {kDown}, 0, "abcdef"},
      {"escape", "abc", 9, 0, keys("pq", {kEsc}), 0, "abcpq"},
      {"other extended keys", "abc", 9, 0, {ext(59), ext(26), ext(45), kEnter}, 1, "abc"},
      {"composition", "", 9, 0, keys("ddoongf", {kEnter}), 1, "đồng"_vn},
      {"tone on the nearest vowel", "", 9, 0, keys("toans", {kEnter}), 1, "toán"_vn},
      {"ctrl-z types keys as they are", "", 9, 0,
       keys("", {26}) + keys("dd", {26}) + keys(" dd", {kEnter}), 1, "dd đ"_vn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one flag; this keeps a case that toggles it from affecting the ones after
    // it.
    vd_string::TYPE_FONT = 0;
    const Edit e = edit(c.start, c.limit, c.keys, c.mode);
    EXPECT_EQ(e.result, c.result);
    EXPECT_EQ(e.text, std::string(c.text));
  }
}

TEST_F(FieldTest, NumericFieldKeys) {
  struct NumCase {
    const char* name;
    const char* start;
    uint8_t limit, real;
    std::vector<int> keys;
    const char* text;
  };
  // A flag remembers that a point has been typed. In "..5." the first point gives "0.", the second
  // is ignored, 5 follows and the last is ignored, leaving "0.5". Removing the point with
  // Backspace, Del or Ins clears the flag, but cutting with Up does not: "0.5" cut after the 0
  // leaves "0", and the next point is refused.
  const NumCase cases[] = {
      {"digits only", "", 9, 0, keys("1a2.-3", {kEnter}), "123"},
      {"point on an empty field", "", 9, 1, keys(".", {kEnter}), "0."},
      {"second point ignored", "", 9, 1, keys("..5.", {kEnter}), "0.5"},
      {"point after a digit typed at 0", "12", 9, 1, keys("", {kHome}) + keys("3.", {kEnter}),
       "3.12"},
      {"point at 0 of a text", "12", 9, 1, keys("", {kHome}) + keys(".", {kEnter}), "0."},
      {"backspaced point frees it", "", 9, 1, keys(".", {kBs}) + keys(".", {kEnter}), "0."},
      {"deleted point frees it", "", 9, 1, keys(".5", {kLeft, kLeft, kDel}) + keys(".", {kEnter}),
       "0.5"},
      {"insert cutting the point frees it", "", 9, 1,
       keys(".5", {kHome, kIns}) + keys(".", {kEnter}), "0."},
      {"up cut keeps the flag", "", 9, 1, keys(".5", {kLeft, kLeft, kUp}) + keys(".", {kEnter}),
       "0"},
      {"limit", "12", 3, 1, keys("345", {kEnter}), "123"},
      {"no room for 0.", "", 1, 1, keys(".", {kEnter}), "0"},
      {"arrows move", "12", 9, 0, keys("", {kLeft}) + keys("5", {kEnter}), "152"},
  };
  for (const NumCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Edit e = edit(c.start, c.limit, c.keys, 0, true, c.real);
    EXPECT_EQ(e.result, 1);
    EXPECT_EQ(e.text, std::string(c.text));
    // The field covers limit + 1 cells. For "123" with limit 9 the expected row is the text and
    // seven spaces; the padding reaches that width because the expected texts have at least one
    // character.
    EXPECT_EQ(row(5, 10, 10 + c.limit),
              (e.text + std::string(c.limit, ' ')).substr(0, c.limit + 1u))
        << "the field shows its text";
  }
  // The numeric field treats Up in mode 1 as the text field does.
  EXPECT_EQ(edit("7", 4, {kUp}, 1, true).result, 0) << "mode 1 up ends as Escape";
}

TEST_F(FieldTest, EachFieldKindTogglesItsOwnFlag) {
  // 26 is Ctrl-Z, while ext(26) is an extended key with the same number. If it toggled as well,
  // two toggles would put the flag back to 0.
  edit("", 5, {26, ext(26), kEnter});
  EXPECT_EQ(vd_string::TYPE_FONT, 1);
  EXPECT_EQ(vd_num::TYPE_FONT, 0);
  // Again an even number of keys numbered 26, so the flag ends at 1 only if the extended ones are
  // ignored.
  edit("", 5, {26, ext(26), ext(26), ext(26), kEnter}, 0, true);
  EXPECT_EQ(vd_string::TYPE_FONT, 1) << "kept between calls";
  EXPECT_EQ(vd_num::TYPE_FONT, 1);
}

TEST_F(FieldTest, NoTypedTextOverflowsTheBuffer) {
  // Composition that changes a letter in place must not let the text grow.
  const Edit e = edit("", 4, keys("wwwwwwddddaaaa", {kHome}) + keys("xyz", {kEnter}));
  // Four letters means the field is full and no longer than its limit; edit() has also checked the
  // guard bytes.
  EXPECT_EQ(e.text.size(), 4u);
}

TEST_F(FieldTest, FieldColoursAndCells) {
  for (int x = 0; x < 80; ++x) {
    // Steps of 9 wrap at 256 without repeating within 80 columns, so a cell that received the
    // colours of another column would be noticed.
    vd_showvideo(uint8_t(x), 5, uint8_t(0x17 + 9 * x));
    vd_showchar(uint8_t(x), 5, '.');
  }
  const Screen before = screen();
  EXPECT_EQ(edit("abc", 5, keys("d", {kBs, kLeft, kEsc})).result, 0);
  EXPECT_EQ(row(5, 9, 16), ".abc   .") << "spaces, then the text, over limit+1 cells";
  // The cursor cell is included: its flash must be gone by the time the field returns.
  for (int x = 10; x <= 15; ++x)
    EXPECT_EQ(attr(x, 5), attr(before, x, 5) ^ 0xF0) << "escape leaves the field inverted";
  EXPECT_EQ(attr(16, 5), attr(before, 16, 5));

  boot();
  for (int x = 0; x < 80; ++x) vd_showvideo(uint8_t(x), 5, uint8_t(0x17 + 9 * x));
  const Screen again = screen();
  EXPECT_EQ(edit("abc", 5, keys("xy", {kLeft, kLeft, kEnter})).result, 1);
  for (int x = 0; x < 80; ++x)
    EXPECT_EQ(attr(x, 5), attr(again, x, 5)) << "enter gives back the colours, cell " << x;
}

TEST_F(FieldTest, CursorCellFlashesTenMsInThirty) {
  // The script holds Esc back so that the field sits waiting while the samples are taken; Esc then
  // ends it.
  boot("wait 2000\nkey Esc\nwait 60000\n");
  vd_linevideo(0, 5, 79, 0x1E, 1);
  // The user tick samples the cursor cell (after "ab", column 12) while the
  // field waits; its 55 ms do not divide the 30 ms flash, so the samples
  // fall on every phase.
  static int lit, dark;
  // Being static, the counters can be used by the handler below, which captures nothing. They are
  // cleared here because a static keeps its value if the test runs again in the same process.
  lit = dark = 0;
  pc::setvect(0x1C, [] {
    // A row is 160 bytes and a cell two, the attribute second: 800 + 24 + 1 = 825. The field turns
    // 0x1E into 0xEE, and the flash turns that into 0xD1; anything else counts as dark.
    const uint8_t a = pc::machine().video.text[160 * 5 + 2 * 12 + 1];
    (a == (0x1E ^ 0xF0 ^ 0x3F) ? lit : dark)++;
  });
  char text[8] = "ab";
  vd_getstring(10, 5, text, 5, 0);
  // Guards against a handler that hardly ran, which would make the two checks below meaningless.
  EXPECT_GT(lit + dark, 5);
  EXPECT_GT(lit, 0) << "the cell is inverted part of the time";
  // Successive ticks land 25 ms further round the 30 ms cycle, giving six phases. A 10 ms flash
  // catches two of them, so dark should come out at about twice lit.
  EXPECT_GT(dark, lit) << "and plain most of it";
}

TEST(StringHelpers, InsertDeleteCut) {
  struct Case {
    const char* name;
    void (*op)(char*);
    const char* after;
  };
  // A position equal to the length is valid for all three helpers: insert appends there, while
  // delete and cut change nothing.
  const Case cases[] = {
      {"insert inside", [](char* t) { vd_insertstringpos(t, 1, 'X'); }, "aXbcdef"},
      {"insert appends", [](char* t) { vd_insertstringpos(t, 6, 'X'); }, "abcdefX"},
      {"delete", [](char* t) { vd_deletestringpos(t, 0); }, "bcdef"},
      {"delete at the length", [](char* t) { vd_deletestringpos(t, 6); }, "abcdef"},
      {"cut", [](char* t) { vd_deletestringend(t, 2); }, "ab"},
      {"cut at the length", [](char* t) { vd_deletestringend(t, 6); }, "abcdef"},
  };
  for (const Case& c : cases) {
    // Ten bytes leave room for the seven letters and terminator that an insertion produces.
    char text[10] = "abcdef";
    c.op(text);
    EXPECT_STREQ(text, c.after) << c.name;
  }
  char text[8] = "abcdef";
  vd_deletestringend(text, 2);
  // The length is given explicitly so that the comparison goes on past the first zero: byte 2 ends
  // the text, bytes 3 to 5 become spaces and byte 6 keeps the old terminator.
  EXPECT_EQ(std::string(text, 7), std::string("ab\0   \0", 7)) << "cut part blanked";
}

using OutputTest = TextTest;

TEST_F(OutputTest, WriteStringColourMarks) {
  struct Case {
    const char* text;
    int16_t width;
    const char* chars;    // written from column 0
    std::vector<int> fg;  // foreground per written cell, -1 untouched (7)
  };
  // A mark is not drawn and colours one following character: & gives 4, $ 12, % 9 and @ 14. A
  // doubled mark acts as one. The width counts pairs of source characters, marks included: width 2
  // takes "abcd" from "abcdef", and width 1 takes "&a" from "&a&b".
  const Case cases[] = {
      {"&N&a&m&e", 20, "Name", {4, 4, 4, 4}},
      {"$a%b@c&d", 20, "abcd", {12, 9, 14, 4}},
      {"x$$yz", 20, "xyz", {-1, 12, -1}},
      {"abcdef", 2, "abcd", {-1, -1, -1, -1}},
      {"&a&b", 1, "a", {4}},
      {"", 5, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Attribute 0x37 makes an untouched foreground read as 7, and the dots show where writing
    // stopped.
    vd_barchar(0, 0, 79, 0, '.', 0x37, 1);
    vd_writestring(0, 0, c.text, c.width);
    const size_t n = std::strlen(c.chars);
    // One cell more than the text is read; its dot proves that nothing was written behind the end.
    EXPECT_EQ(row(0, 0, int(n)), std::string(c.chars) + ".");
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(attr(int(i), 0) & 0xF0, 0x30) << "background kept";
      EXPECT_EQ(attr(int(i), 0) & 0x0F, c.fg[i] < 0 ? 7 : c.fg[i]) << "cell " << i;
    }
  }
}

TEST_F(OutputTest, ShowNumAndLineRead) {
  struct Case {
    int16_t n;
    const char* text;
  };
  // -32768 is the edge case, as its positive value does not fit in 16 bits. 1234 has to stay last
  // because the line read below uses what it leaves on the row.
  for (const Case& c : {Case{0, "0"}, Case{-32768, "-32768"}, Case{1234, "1234"}}) {
    vd_barchar(0, 3, 20, 3, '.', 0x07, 1);
    vd_shownum(2, 3, c.n);
    EXPECT_EQ(row(3, 2, 2 + int(std::strlen(c.text))), std::string(c.text) + ".");
  }
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  // Columns 2 to 5 hold "1234" and column 6 a dot, so reading from column 3 gives "234."; the
  // fifth byte must still be the filler.
  vd_getlinestring(3, 3, buf, 6);
  EXPECT_EQ(std::string(buf, 5), "234.#") << "columns 3..6, no terminator";
}

}  // namespace
