/*
 * Checks the conversion of a double to fixed-point text with a table of numbers that either give
 * an exact string or are refused with null. A second test reads the decimal point position and the
 * sign through the optional output arguments.
 */
#include "common/floatstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

struct FloatCase {
  double x;
  int16_t ndig;
  const char* text;  // null: the number does not fit
};

TEST(FloatString, FormatsOrRefuses) {
  const FloatCase cases[] = {
      {123.456, 2, "123.46"},
      {5, 2, "5.00"},
      {0.05, 2, "0.05"},
      {-0.5, 2, "-0.50"},
      {1234, 0, "1234"},
      {-1234.5, 0, "-1235"},
      {0.999, 2, "1.00"},
      {0, 2, "0.00"},
      {0, 0, "0"},
      {0.4, 0, "0"},
      {1.0 / 3.0, 5, "0.33333"},
      {-22.0 / 7.0, 5, "-3.14286"},
      {1e-17, 17, "0.00000000000000001"},
      {12345678901234567.0, 0, "12345678901234568"},  // 17 digits fit
      {123456789012345678.0, 0, nullptr},             // 18 do not
      {1e15, 2, nullptr},                             // 16 + 2 digits
      {1e20, 2, nullptr},
      {1e-18, 18, nullptr},   // 18 places after the point
      {-1e-17, 17, nullptr},  // "-0." and 17 places: 20 bytes
      {std::numeric_limits<double>::infinity(), 2, nullptr},
  };
  for (const FloatCase& c : cases) {
    char dst[kFloatStringMax + 1];
    // Marks the buffer, so that a refusal can be shown to leave it unwritten.
    std::strcpy(dst, "untouched");
    const char* r = FloatString(dst, c.x, c.ndig);
    if (c.text == nullptr) {
      EXPECT_EQ(r, nullptr) << c.x << " ndig " << c.ndig << " gave " << (r ? r : "");
      EXPECT_STREQ(dst, "untouched");
    } else {
      EXPECT_EQ(r, dst) << c.x << " ndig " << c.ndig;
      EXPECT_STREQ(dst, c.text) << c.x << " ndig " << c.ndig;
    }
  }
}

TEST(FloatString, ReportsPointAndSign) {
  char dst[kFloatStringMax + 1];
  int16_t decpt = 0;
  int16_t sign = 0;
  ASSERT_NE(FloatString(dst, -0.05, 3, &decpt, &sign), nullptr);
  EXPECT_STREQ(dst, "-0.050");
  // The position counts from the first significant digit: 0.05 is 0.5 times ten to the -1, hence
  // -1, and 42 has two digits before the point, hence 2.
  EXPECT_EQ(decpt, -1);
  EXPECT_NE(sign, 0);

  ASSERT_NE(FloatString(dst, 42.0, 1, &decpt, &sign), nullptr);
  EXPECT_EQ(decpt, 2);
  EXPECT_EQ(sign, 0);
}

}  // namespace
