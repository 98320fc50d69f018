#include "base/tcvn3.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

namespace {

// One-shot conversion through the system's iconv; empty on failure.
std::string iconv_convert(const char* from, const char* to, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string src = in;
  char out[256];
  char* inp = src.data();
  size_t inleft = src.size();
  char* outp = out;
  size_t outleft = sizeof out;
  size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
  if (r != static_cast<size_t>(-1)) r = iconv(cd, nullptr, nullptr, &outp, &outleft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || inleft != 0) return {};
  return std::string(out, outp);
}

// The one character glibc's TCVN5712-1 decodes a byte to, or 0.
char32_t glibc_tcvn(uint8_t b) {
  const std::string u =
      iconv_convert("TCVN5712-1", "UTF-32LE", std::string(1, static_cast<char>(b)));
  if (u.size() != 4) return 0;
  char32_t c = 0;
  std::memcpy(&c, u.data(), 4);
  return c;
}

// glibc's TCVN5712-1 is the full VN1 set: it also fills the bytes that VN3 leaves free
// (0x01-0x17, 0x80-0xA0, 0xAF-0xB4, the gaps in 0xB5-0xFE and 0xFF) with capital letters
// carrying tones, combining marks and no-break space. The 74 letters of VN3 -- 0xA1-0xAE and
// the small toned vowels in 0xB5-0xFE -- sit at the same codes in both, so those are compared,
// with printable ASCII, and every other byte must be a non-letter here.
TEST(Tcvn3, LettersMatchGlibcTcvn) {
  ASSERT_EQ(glibc_tcvn(0xA1), U'Ă') << "glibc iconv without TCVN5712-1";
  int letters = 0;
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b == 0x7F) continue;
    const char32_t ours = tcvn3_to_unicode(static_cast<uint8_t>(b));
    const bool letter_range = b < 0x7F || (b >= 0xA1 && b <= 0xAE) || (b >= 0xB5 && b <= 0xFE);
    if (ours == tcvn3::kNoLetter) {
      EXPECT_GE(b, 0x80) << "byte " << b;
      // Where VN3 has no letter, glibc holds none of VN3's letters either.
      EXPECT_EQ(tcvn3_from_unicode(glibc_tcvn(static_cast<uint8_t>(b))), -1) << "byte " << b;
      continue;
    }
    EXPECT_TRUE(letter_range) << "byte " << b;
    EXPECT_EQ(ours, glibc_tcvn(static_cast<uint8_t>(b))) << "byte " << b;
    if (b >= 0x80) ++letters;
  }
  EXPECT_EQ(letters, 74);
}

TEST(Tcvn3, RuntimeLookupsRoundTrip) {
  for (int b = 0; b < 256; ++b) {
    const char32_t c = tcvn3_to_unicode(static_cast<uint8_t>(b));
    if (c != tcvn3::kNoLetter) {
      EXPECT_EQ(tcvn3_from_unicode(c), b) << "byte " << b;
    }
  }
  EXPECT_EQ(tcvn3_to_unicode(0xB0), tcvn3::kNoLetter);
  EXPECT_EQ(tcvn3_to_unicode(0xFF), tcvn3::kNoLetter);
  for (char32_t c : {U'Á', U'Ầ', U'ö', U'€', U'Ψ'}) EXPECT_EQ(tcvn3_from_unicode(c), -1);
}

// Literals against glibc's encoder, which agrees with VN3 on these letters.
TEST(Tcvn3, LiteralsConvertLikeIconv) {
  struct Case {
    const char* vn;
    const char* utf8;
  };
  const Case cases[] = {
      {"Chương trình"_vn, "Chương trình"},
      {"Đồng hồ đếm ngược"_vn, "Đồng hồ đếm ngược"},
      {"Ă Â Ê Ô Ơ Ư Đ ặ ở ữ ỵ ỹ"_vn, "Ă Â Ê Ô Ơ Ư Đ ặ ở ữ ỵ ỹ"},
      {"plain ASCII ~{|}&"_vn, "plain ASCII ~{|}&"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(c.vn), iconv_convert("UTF-8", "TCVN5712-1", c.utf8)) << c.utf8;
  EXPECT_STREQ(""_vn, "");
}

TEST(Tcvn3, LiteralIsOneStaticString) {
  constexpr const char* a = "Tiếng Việt"_vn;
  static_assert(a[0] == 'T' && a[10] == '\0');
  EXPECT_EQ(a, "Tiếng Việt"_vn);
}

}  // namespace
