/*
 * Checks the font tables against each other and against the PC's own character set. Each table
 * pairs 16-byte glyph bitmaps with a map from byte to Unicode; the text font must hold Vietnamese
 * letters at the TCVN3 codes and PC glyphs elsewhere, and the graphics font may differ from it in
 * two symbols. The PC map, on which the other checks lean, is itself compared with iconv.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <set>
#include <string>

#include "base/tcvn3.h"
#include "common/t_font.h"
#include "graphics_glyphs.h"
#include "rom_glyphs.h"
#include "text_glyphs.h"

namespace {

// A glyph is 16 bytes, one per pixel row, so code times 16 is its offset in either table.
bool same_glyph(const uint8_t* table, int code, int cp437_code) {
  return std::memcmp(table + 16 * code, cp437_glyphs + 16 * cp437_code, 16) == 0;
}

// Where each glyph of the TCVN3 tables comes from in the PC's set: itself, or a moved piece.
int cp437_source(int code) {
  // The listed codes hold pieces whose usual place is elsewhere: ╣ sits at 0x99 instead of 0xB9,
  // for example. The rest map to themselves.
  switch (code) {
    case 0x8B:
      return 0x9B;  // ¢
    case 0x8D:
      return 0x9D;  // ¥
    case 0x98:
      return 0x11;  // ◄
    case 0x99:
      return 0xB9;  // ╣
    case 0x9A:
      return 0xBB;  // ╗
    case 0x9B:
      return 0xBC;  // ╝
    case 0x9C:
      return 0xC8;  // ╚
    case 0x9D:
      return 0xC9;  // ╔
    case 0x9E:
      return 0xCA;  // ╩
    case 0x9F:
      return 0xCB;  // ╦
    case 0xA0:
      return 0xCC;  // ╠
    case 0xAF:
      return 0xCE;  // ╬
    default:
      return code;
  }
}

TEST(TextGlyphs, Layout) {
  for (int b = 0; b < 256; ++b) {
    const char32_t letter = tcvn3_to_unicode(static_cast<uint8_t>(b));
    // Bytes below 0x80 are compared with the PC set whatever the TCVN3 lookup returns for them.
    if (b >= 0x80 && letter != tcvn3::kNoLetter) {
      EXPECT_EQ(font_unicode[b], letter) << "byte " << b;
    } else {
      const int src = cp437_source(b);
      EXPECT_EQ(font_unicode[b], cp437_unicode[src]) << "byte " << b;
      EXPECT_TRUE(same_glyph(font, b, src)) << "byte " << b;
    }
  }
  // The free positions keep the PC's shades, box pieces, block and symbols.
  EXPECT_EQ(font_unicode[0xB0], U'░');
  EXPECT_EQ(font_unicode[0xBA], U'║');
  EXPECT_EQ(font_unicode[0xCD], U'═');
  EXPECT_EQ(font_unicode[0xDB], U'█');
  EXPECT_EQ(font_unicode[0xF0], U'≡');
  EXPECT_EQ(font_unicode[0x99], U'╣');
  EXPECT_EQ(font_unicode[0x8B], U'¢');
}

TEST(TextGlyphs, LettersAreDrawnAndDistinct) {
  std::set<std::string> seen;
  for (const tcvn3::Letter& l : tcvn3::kLetters) {
    // The length is given because a bitmap may contain zero bytes, which would end a C string
    // early.
    const std::string g(reinterpret_cast<const char*>(font + 16 * l.code), 16);
    EXPECT_NE(g, std::string(16, '\0')) << "code " << int{l.code};
    // insert reports false when an identical bitmap is already in the set, so two letters drawn
    // alike fail.
    EXPECT_TRUE(seen.insert(g).second) << "code " << int{l.code};
  }
}

TEST(GraphicsGlyphs, Font16DiffersFromTextTableInTwoSymbols) {
  for (int b = 0; b < 256; ++b) {
    // These two symbols are the permitted differences and are checked after the loop.
    if (b == 0x8B || b == 0x8D) continue;
    EXPECT_EQ(font16_unicode[b], font_unicode[b]) << "byte " << b;
    EXPECT_EQ(std::memcmp(font16 + 16 * b, font + 16 * b, 16), 0) << "byte " << b;
  }
  EXPECT_EQ(font16_unicode[0x8B], U'Ψ');
  EXPECT_EQ(font16_unicode[0x8D], U'°');
  EXPECT_TRUE(same_glyph(font16, 0x8D, 0xF8));
}

// The PC map against glibc's IBM437 (whose control bytes are plain controls).
TEST(Cp437, MapMatchesIconv) {
  iconv_t cd = iconv_open("UTF-32LE", "IBM437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int b = 0x20; b < 0x100; ++b) {
    // iconv treats 0x7F as a control, while the PC draws ⌂ there; that value is checked by hand
    // below.
    if (b == 0x7F) continue;
    char in = static_cast<char>(b);
    // Naming the byte order makes iconv write four bytes without a byte order mark, which fill
    // this variable directly on a little-endian host.
    char32_t out = 0;
    char* inp = &in;
    char* outp = reinterpret_cast<char*>(&out);
    size_t inleft = 1, outleft = 4;
    ASSERT_NE(iconv(cd, &inp, &inleft, &outp, &outleft), static_cast<size_t>(-1));
    EXPECT_EQ(cp437_unicode[b], out) << "byte " << b;
  }
  iconv_close(cd);
  EXPECT_EQ(cp437_unicode[0], U' ');
  EXPECT_EQ(cp437_unicode[1], U'☺');
  EXPECT_EQ(cp437_unicode[0x7F], U'⌂');
}

}  // namespace
