// Number and string conversions of the DOS run-time library.
#pragma once

#include <cstdint>

namespace pc {

// Decimal text of value into string; returns string. Radix 10 writes a sign,
// the other radices (2 to 36) write the value's bits as unsigned. Any other
// radix gives an empty text. string needs 17 bytes (33 for ltoa).
char* itoa(int16_t value, char* string, int16_t radix);
char* ltoa(int32_t value, char* string, int16_t radix);

// Skips white space, takes an optional sign and decimal digits, stops at the
// first other byte; no digits give 0. The value wraps to the result's width.
int32_t atol(const char* s);
int16_t atoi(const char* s);

// Digits of value rounded to ndigit digits after the point (ties away from
// zero), without sign or point, in a static buffer overwritten by the next
// call. *decpt receives the number of digits before the point (0 or less:
// that many zeros between the point and the digits), *sign non-zero for a
// negative value. Leading zeros are dropped; a value that rounds to zero
// gives ndigit zeros and *decpt 0. ndigit is taken in 0..1074; a value
// that is not finite gives no digits.
char* fcvt(double value, int16_t ndigit, int16_t* decpt, int16_t* sign);

// A byte as stricmp compares it: a-z folded to A-Z.
inline uint8_t fold(char c) {
  const uint8_t b = uint8_t(c);
  return b >= 'a' && b <= 'z' ? uint8_t(b - ('a' - 'A')) : b;
}

// Compares two texts byte by byte as unsigned values with a-z folded to
// A-Z; every other byte compares by its code. Negative, 0 or positive.
int16_t stricmp(const char* a, const char* b);

}  // namespace pc
