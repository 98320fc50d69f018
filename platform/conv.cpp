/*
 * Turns integers and doubles into text, reads integers from text, and compares texts regardless of
 * ASCII case. itoa and ltoa choose a magnitude and a sign, and to_text writes the digits; atoi
 * narrows what atol returns. fcvt has the library print the exact expansion, then rounds the
 * digits as text.
 */
#include "platform/conv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pc {

namespace {

// Digits of magnitude in radix, then the sign, reversed into string.
char* to_text(uint32_t magnitude, bool negative, char* string, int16_t radix) {
  if (radix < 2 || radix > 36) {
    string[0] = '\0';
    return string;
  }
  char* p = string;
  // The body runs at least once, so 0 gives "0".
  do {
    const uint32_t d = magnitude % uint32_t(radix);
    *p++ = char(d < 10 ? '0' + d : 'a' + (d - 10));
    magnitude /= uint32_t(radix);
  } while (magnitude != 0);
  if (negative) *p++ = '-';
  *p = '\0';
  // Digits come out lowest first: -45 is built as "54-".
  std::reverse(string, p);
  return string;
}

bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Largest count of fraction digits a double's exact expansion can have.
constexpr int kExactDigits = 1074;
// Integer digits of the largest double.
constexpr int kIntDigits = 309;

}  // namespace

char* itoa(int16_t value, char* string, int16_t radix) {
  if (radix == 10) {
    // Widened first, so -32768 can be negated.
    const int32_t v = value;
    return to_text(uint32_t(v < 0 ? -v : v), v < 0, string, radix);
  }
  // Through uint16_t, -1 in radix 16 gives "ffff", not eight digits.
  return to_text(uint16_t(value), false, string, radix);
}

char* ltoa(int32_t value, char* string, int16_t radix) {
  if (radix == 10) {
    // Two's complement negation in unsigned arithmetic covers INT32_MIN.
    const uint32_t bits = uint32_t(value);
    return to_text(value < 0 ? 0u - bits : bits, value < 0, string, radix);
  }
  return to_text(uint32_t(value), false, string, radix);
}

int32_t atol(const char* s) {
  while (is_space(*s)) ++s;
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  // Unsigned, so that too many digits wrap instead of overflowing a signed value.
  uint32_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) v = v * 10u + uint32_t(*s - '0');
  return int32_t(negative ? 0u - v : v);
}

int16_t atoi(const char* s) {
  // Keeps the low 16 bits: "70000" gives 4464.
  return int16_t(atol(s));
}

char* fcvt(double value, int16_t ndigit, int16_t* decpt, int16_t* sign) {
  static char digits[kIntDigits + kExactDigits + 2];
  *sign = value < 0 ? 1 : 0;
  *decpt = 0;
  digits[0] = '\0';
  if (!std::isfinite(value)) return digits;
  const int nd = std::clamp<int>(ndigit, 0, kExactDigits);

  // The exact decimal expansion; it always ends within kExactDigits.
  static char text[kIntDigits + kExactDigits + 3];
  std::snprintf(text, sizeof text, "%.*f", kExactDigits, std::fabs(value));
  const char* point = std::strchr(text, '.');
  const int int_len = int(point - text);

  // Integer digits and nd fraction digits, then round on the next digit.
  std::memcpy(digits, text, size_t(int_len));
  std::memcpy(digits + int_len, point + 1, size_t(nd));
  int len = int_len + nd;
  digits[len] = '\0';
  int dp = int_len;
  // The expansion is exact, so one digit settles ties: 0.125 to 2 digits has "012" before a 5 and
  // becomes "013". At nd 1074 this reads the terminator and nothing is rounded.
  if (point[1 + nd] >= '5') {
    int i = len - 1;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      // All nines carried over: 9.99 to 1 digit goes from "99" to "00" to "100", with the point
      // one place further right.
      std::memmove(digits + 1, digits, size_t(len) + 1);
      digits[0] = '1';
      ++len;
      ++dp;
    }
  }

  int lead = 0;
  while (lead < len && digits[lead] == '0') ++lead;
  if (lead == len) {
    std::memset(digits, '0', size_t(nd));
    digits[nd] = '\0';
    return digits;
  }
  // 0.05 to 3 digits is "0050" here; dropping two zeros leaves "50" and *decpt -1.
  std::memmove(digits, digits + lead, size_t(len - lead) + 1);
  *decpt = int16_t(dp - lead);
  return digits;
}

int16_t stricmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const uint8_t ca = fold(*a);
    const uint8_t cb = fold(*b);
    // Equal bytes that are 0 mean both texts ended. A shorter text sorts first, as its terminator
    // is below any other byte.
    if (ca != cb || ca == 0) return int16_t(ca - cb);
  }
}

}  // namespace pc
