// Fixed-point text of a double.
#pragma once

#include <cstdint>

// Longest text FloatString writes, without its NUL.
constexpr int kFloatStringMax = 19;

// Writes x with ndig digits after the point into dst (at least
// kFloatStringMax + 1 bytes) and returns dst. A number whose digit string is
// longer than 17 digits, that spans more than 17 places from the point, or
// whose text would not fit gives null and leaves dst untouched. *decpt and
// *sign receive the point position and sign of the digits (see pc::fcvt).
char* FloatString(char* dst, double x, int16_t ndig, int16_t* decpt, int16_t* sign);
char* FloatString(char* dst, double x, int16_t ndig);
