#include "common/t_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/tcvn3.h"

namespace {

struct Order {
  const char* a;
  const char* b;
  int16_t expected;
};

TEST(VNstrcmp, Order) {
  const Order cases[] = {
      {""_vn, ""_vn, 0},
      {"a"_vn, "ab"_vn, -1},
      {"ab"_vn, "a"_vn, 1},
      {"Z"_vn, "a"_vn, -1},
      {"Â"_vn, "Ă"_vn, -1},
      {"â"_vn, "ă"_vn, -1},
      {"đa"_vn, "Đa"_vn, 0},
      {"Ôi"_vn, "ôi"_vn, 0},
      {"Êm"_vn, "êm"_vn, 0},
      {"ă"_vn, "Ă"_vn, 1},
      {"a"_vn, "A"_vn, 1},
      {"Ơ"_vn, "ơ"_vn, -1},
      {"Đ"_vn, "e"_vn, -1},
      // Tones: none, grave, acute, hook above, tilde, dot below; then the next letter.
      {"ba"_vn, "bà"_vn, -1},
      {"bà"_vn, "bá"_vn, -1},
      {"bá"_vn, "bả"_vn, -1},
      {"bả"_vn, "bã"_vn, -1},
      {"bã"_vn, "bạ"_vn, -1},
      {"bạ"_vn, "bâ"_vn, -1},
      {"ặ"_vn, "b"_vn, -1},
      {"d"_vn, "đ"_vn, -1},
      {"ự"_vn, "v"_vn, -1},
      {"ỵ"_vn, "z"_vn, -1},
      {"z"_vn, "{"_vn, -1},
      // ASCII punctuation between the capitals and the small letters.
      {"@"_vn, "A"_vn, -1},
      {"Z"_vn, "["_vn, -1},
      {"`"_vn, "a"_vn, -1},
      // Bytes without an order value equal each other and the space.
      {"a\x01"
       "b",
       "a\x02"
       "b",
       0},
      {"a b",
       "a\x7f"
       "b",
       0},
      {"x\xb0", "x\xc0", 0},
      {"x\xb0", "xa", -1},
  };
  for (const Order& c : cases) {
    EXPECT_EQ(VNstrcmp(c.a, c.b), c.expected) << "'" << c.a << "' vs '" << c.b << "'";
  }
}

TEST(VNord, EndsAndBytesOutsideTheOrder) {
  EXPECT_EQ(VNord(' '), 0);
  EXPECT_EQ(VNord('@'), 32);
  EXPECT_EQ(VNord('A'), 33);
  EXPECT_EQ(VNord('Z'), 65);
  EXPECT_EQ(VNord('a'), 72);
  EXPECT_EQ(VNord("đ"_vn[0]), 93);
  EXPECT_EQ(VNord("ợ"_vn[0]), 137);
  EXPECT_EQ(VNord('z'), 164);
  EXPECT_EQ(VNord('~'), 168);
  for (int b : {0x00, 0x01, 0x1F, 0x7F, 0x80, 0xA0, 0xAF, 0xB0, 0xBA, 0xFF})
    EXPECT_EQ(VNord(static_cast<char>(b)), 0) << "byte " << b;
}

// Types keys into an empty field the way the edit fields do: insert at the cursor, compose,
// and advance the cursor unless the key merged into the letter before it.
std::string type(const char* keys) {
  char buf[64] = {};
  int16_t cursor = 0;
  for (const char* k = keys; *k != '\0'; ++k) {
    const std::size_t len = std::strlen(buf);
    std::memmove(buf + cursor + 1, buf + cursor, len - cursor + 1);
    buf[cursor] = *k;
    if (vd_replacefont(buf, cursor) == 0) ++cursor;
    EXPECT_EQ(cursor, static_cast<int16_t>(std::strlen(buf))) << keys;
  }
  return buf;
}

struct Typing {
  const char* keys;
  const char* expected;
};

TEST(Telex, TypedKeys) {
  const Typing cases[] = {
      {"toans", "toán"_vn},  // the tone goes to the nearest vowel before the key
      {"toansz", "toan"_vn},
      {"hoaf", "hoà"_vn},
      {"thuowngf", "thuờng"_vn},
      {"vieetj", "việt"_vn},
      {"nguyeenx", "nguyễn"_vn},
      {"ar", "ả"_vn},
      {"asf", "à"_vn},  // a new tone replaces the old one
      {"aas", "ấ"_vn},
      {"as", "á"_vn},
      {"s", "s"},
      {"ba s", "ba s"},  // the space ends the word
      {"As", "As"},      // capitals take no tone
      {"aS", "aS"},      // nor do capital keys
      {"bs", "bs"},
      {"dd", "đ"_vn},
      {"DD", "Đ"_vn},
      {"aa", "â"_vn},
      {"ee", "ê"_vn},
      {"oo", "ô"_vn},
      {"uu", "ư"_vn},
      {"EE", "Ê"_vn},
      {"aaa", "aa"},  // a third letter undoes the double
      {"ddd", "dd"},
      {"OOO", "OO"},
      {"ss", "ss"},
      {"aw", "ă"_vn},
      {"aW", "ă"_vn},
      {"Aw", "Ă"_vn},
      {"ow", "ơ"_vn},
      {"uw", "ư"_vn},
      {"Ow", "Oư"_vn},
      {"Uw", "Uư"_vn},
      {"a w", "a ư"_vn},
      {"a W", "a Ư"_vn},
      {"w", "w"},  // the first character of a field is never composed
      {"tw", "tư"_vn},
  };
  for (const Typing& c : cases) EXPECT_EQ(type(c.keys), c.expected) << c.keys;
}

struct Step {
  const char* before;
  int16_t pos;
  int16_t result;
  const char* after;
};

// Single calls, including keys typed in the middle of a text.
TEST(Telex, ComposeAtPosition) {
  const Step cases[] = {
      {"daan", 2, 1, "dân"_vn}, {"toasn", 3, 1, "toán"_vn},  // removing the key moves the rest left
      {"awb", 1, 1, "ăb"_vn},   {"bsa", 1, 0, "bsa"},        // only vowels before the key count
      {"âa"_vn, 1, 0, "aa"},
  };
  for (const Step& c : cases) {
    char buf[32];
    std::strcpy(buf, c.before);
    EXPECT_EQ(vd_replacefont(buf, c.pos), c.result) << c.before << " at " << c.pos;
    EXPECT_STREQ(buf, c.after) << c.before << " at " << c.pos;
  }
}

// Whatever pos is, nothing outside the text is read or changed: the bytes after the
// terminator would compose if they were looked at.
TEST(Telex, PositionOutsideTheTextChangesNothing) {
  const int16_t positions[] = {INT16_MIN, -1, 0, 2, 3, 4, 5, INT16_MAX};
  for (int16_t pos : positions) {
    char buf[] = {'a', 's', '\0', 'a', 'a', 's', '\0'};
    const char before[] = {'a', 's', '\0', 'a', 'a', 's', '\0'};
    EXPECT_EQ(vd_replacefont(buf, pos), 0) << "pos " << pos;
    EXPECT_EQ(std::memcmp(buf, before, sizeof buf), 0) << "pos " << pos;
  }
}

}  // namespace
