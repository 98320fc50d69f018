/*
 * Checks conversion between UTF-8 and TCVN3 bytes: the bytes produced, the count of replaced
 * characters, and where decoding resumes after malformed input.
 */
#include "base/tcvn3_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/tcvn3.h"
#include "base/utf8.h"
#include "text_glyphs.h"

namespace {

struct FromCase {
  const char* label;
  std::string utf8;
  std::string tcvn;
  size_t replaced;
};

class FromUtf8 : public testing::TestWithParam<FromCase> {};

TEST_P(FromUtf8, GivesTheBytesAndCountsWhatIsMissing) {
  size_t replaced = 0;
  EXPECT_EQ(tcvn3::from_utf8(GetParam().utf8, '?', &replaced), GetParam().tcvn);
  EXPECT_EQ(replaced, GetParam().replaced);
}

// A well-formed character without a TCVN3 form costs one '?', but malformed input costs one per
// byte, so the three-byte surrogate counts 3. Toned capitals come out as their small letters and
// do not count as replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, FromUtf8,
    testing::Values(FromCase{"composed", "Nguyễn", "Nguyễn"_vn, 0},
                    FromCase{"decomposed", "Nguye\xCC\x82\xCC\x83n", "Nguyễn"_vn, 0},
                    FromCase{"toned_capitals", "ẤỄ", "ấễ"_vn, 0},
                    FromCase{"capitals_kept", "ĐĂÂ", "ĐĂÂ"_vn, 0},
                    FromCase{"no_form", "a€✓", "a??", 2},
                    FromCase{"overlong", "\xC0\xAF", "??", 2},
                    FromCase{"surrogate", "\xED\xA0\x80", "???", 3},
                    FromCase{"cut_off", "a\xE1\xBA", "a??", 2}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FromUtf8, MissingZeroDropsTheCharacter) {
  EXPECT_EQ(tcvn3::from_utf8("a€b", 0), "ab");
}

TEST(Utf8, DecoderRejectsOverlongAndSurrogates) {
  for (const std::string bad : {"\xC0\x80", "\xE0\x80\xAF", "\xED\xBF\xBF", "\xF4\x90\x80\x80"}) {
    size_t i = 0;
    EXPECT_EQ(text::next_utf8(bad, i), U'\uFFFD') << bad.size();
    // Only the first byte of a bad sequence is consumed, which is why the cases above count each
    // byte.
    EXPECT_EQ(i, 1u);
  }
}

TEST(ToUtf8, EveryLetterRoundTrips) {
  for (const tcvn3::Letter& l : tcvn3::kLetters) {
    const std::string one(1, static_cast<char>(l.code));
    // Would fail if two letters' codes mapped to the same text.
    EXPECT_EQ(tcvn3::from_utf8(tcvn3::to_utf8(one, font_unicode)), one) << int(l.code);
  }
}

}  // namespace
