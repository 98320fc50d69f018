/*
 * Checks the number and string conversions in the pc namespace, chiefly by tables: a test walks
 * rows of input and wanted result, so a new case is one more row. The integers have fixed widths
 * of 16 and 32 bits whatever the host's int, and several rows pin down what wrapping gives. One
 * loop covers a whole table, so the failure messages carry the input.
 */
#include "platform/conv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "base/tcvn3.h"

namespace {

struct ItoaCase {
  int16_t value;
  int16_t radix;
  const char* text;
};

TEST(Conv, ItoaWritesSixteenBitValues) {
  // Only radix 10 shows a minus sign; the other radixes show the 16-bit pattern, so -1 in radix 16
  // is ffff. A radix outside 2 to 36 gives an empty string.
  const ItoaCase cases[] = {
      {0, 10, "0"},           {7, 10, "7"},    {-1, 10, "-1"},   {32767, 10, "32767"},
      {-32768, 10, "-32768"}, {255, 16, "ff"}, {-1, 16, "ffff"}, {-32768, 2, "1000000000000000"},
      {35, 36, "z"},          {5, 1, ""},      {5, 37, ""},
  };
  for (const ItoaCase& c : cases) {
    // The old contents prove that the empty result for a bad radix is really written.
    char buf[20] = "garbage";
    EXPECT_EQ(pc::itoa(c.value, buf, c.radix), buf);
    EXPECT_STREQ(buf, c.text) << c.value << " radix " << c.radix;
  }
}

struct LtoaCase {
  int32_t value;
  int16_t radix;
  const char* text;
};

TEST(Conv, LtoaWritesThirtyTwoBitValues) {
  const LtoaCase cases[] = {
      {0, 10, "0"},         {INT32_MAX, 10, "2147483647"}, {INT32_MIN, 10, "-2147483648"},
      {-1, 16, "ffffffff"}, {65536, 10, "65536"},          {-70000, 10, "-70000"},
  };
  for (const LtoaCase& c : cases) {
    char buf[40];
    EXPECT_EQ(pc::ltoa(c.value, buf, c.radix), buf);
    EXPECT_STREQ(buf, c.text) << c.value << " radix " << c.radix;
  }
}

struct AtoCase {
  const char* text;
  int32_t as_long;
  int16_t as_int;
};

TEST(Conv, AtolAndAtoiReadLeadingNumberAndWrap) {
  // atoi keeps the low 16 bits of the long value: 65537 gives 1, and -40000 + 65536 gives 25536.
  const AtoCase cases[] = {
      {"", 0, 0},
      {"abc", 0, 0},
      {"-", 0, 0},
      {" \t\n-12x5", -12, -12},
      {"+7", 7, 7},
      {"- 3", 0, 0},
      {"32767", 32767, 32767},
      {"32768", 32768, -32768},
      {"65537", 65537, 1},
      {"-40000", -40000, 25536},
      {"2147483647", INT32_MAX, -1},
      {"2147483648", INT32_MIN, 0},
  };
  for (const AtoCase& c : cases) {
    EXPECT_EQ(pc::atol(c.text), c.as_long) << '"' << c.text << '"';
    EXPECT_EQ(pc::atoi(c.text), c.as_int) << '"' << c.text << '"';
  }
}

struct FcvtCase {
  double value;
  int16_t ndigit;
  const char* digits;
  int16_t decpt;
  bool negative;
};

TEST(Conv, FcvtGivesRoundedDigitsPointAndSign) {
  // The value is 0.digits times ten to the power decpt, with leading zeros dropped: 0.05 gives "5"
  // and -1.
  const FcvtCase cases[] = {
      {123.456, 2, "12346", 3, false},
      {5, 2, "500", 1, false},
      {0.05, 2, "5", -1, false},
      {-0.5, 2, "50", 0, true},
      {1234, 0, "1234", 4, false},
      {0.999, 2, "100", 1, false},   // carry into the integer part
      {99.5, 0, "100", 3, false},    // carry adds a digit
      {0.125, 2, "13", 0, false},    // exact tie goes away from zero
      {-2.5, 0, "3", 1, true},       //
      {2.675, 2, "267", 1, false},   // stored just below the tie
      {0.0004, 3, "000", 0, false},  // ndigit zeros...
      {0, 2, "00", 0, false},        // ...for anything that rounds to zero
      {0, 0, "", 0, false},
      {1e-5, 5, "1", -4, false},
      {1e20, 2, "10000000000000000000000", 21, false},
      {7, -3, "7", 1, false},  // negative ndigit counts as 0
  };
  for (const FcvtCase& c : cases) {
    // 99 is no row's answer for decpt, so a call that leaves it unset fails.
    int16_t decpt = 99;
    int16_t sign = 99;
    const std::string digits = pc::fcvt(c.value, c.ndigit, &decpt, &sign);
    EXPECT_EQ(digits, c.digits) << c.value << " ndigit " << c.ndigit;
    EXPECT_EQ(decpt, c.decpt) << c.value << " ndigit " << c.ndigit;
    EXPECT_EQ(sign != 0, c.negative) << c.value << " ndigit " << c.ndigit;
  }
}

TEST(Conv, FcvtOfLargestAndNonFiniteValues) {
  int16_t decpt = 0;
  int16_t sign = 0;
  const std::string big = pc::fcvt(-1.7976931348623157e308, 3, &decpt, &sign);
  // The largest double has 309 digits before the point, and ndigit adds 3.
  EXPECT_EQ(big.size(), 312u);
  EXPECT_EQ(big.substr(0, 6), "179769");
  EXPECT_EQ(decpt, 309);
  EXPECT_NE(sign, 0);

  EXPECT_STREQ(pc::fcvt(INFINITY, 2, &decpt, &sign), "");
  EXPECT_STREQ(pc::fcvt(NAN, 2, &decpt, &sign), "");
}

struct CmpCase {
  const char* a;
  const char* b;
  int order;  // -1, 0, 1
};

// Only the sign of a comparison is checked, not its size.
int sign_of(int v) {
  return (v > 0) - (v < 0);
}

TEST(Conv, StricmpFoldsAsciiLettersOnly) {
  // '_' and '[' lie between 'Z' and 'a', so these rows would turn round if letters were folded to
  // lower case.
  const CmpCase cases[] = {
      {"", "", 0},
      {"abc", "ABC", 0},
      {"Hello World", "hELLO wORLD", 0},
      {"a", "ab", -1},
      {"ab", "a", 1},
      {"abd", "ABC", 1},
      {"_", "a", 1},  // folded to upper case: 'A' < '_'
      {"[", "z", 1},
      {"z", "é"_vn, -1},     // bytes above 127 compare unsigned, after ASCII
      {"Â"_vn, "â"_vn, -1},  // TCVN3 capitals and smalls are not folded
      {"Ăn"_vn, "ăN"_vn, -1},
      {"đa"_vn, "đA"_vn, 0},
  };
  for (const CmpCase& c : cases) {
    EXPECT_EQ(sign_of(pc::stricmp(c.a, c.b)), c.order) << c.a << " vs " << c.b;
    // Swapping the operands must turn the sign round, and equal strings must stay equal.
    EXPECT_EQ(sign_of(pc::stricmp(c.b, c.a)), -c.order) << c.b << " vs " << c.a;
  }
}

}  // namespace
