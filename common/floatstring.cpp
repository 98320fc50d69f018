/*
 * Turns the digit string and point position that pc::fcvt yields into plain decimal text. The text
 * is built in a local buffer and copied to dst as the last step, after every check that can refuse
 * the number; *decpt and *sign are set even for a refused one.
 */
#include "common/floatstring.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/conv.h"

namespace {

// Most digits, and most places between the point and the last digit.
constexpr int kMaxDigits = 17;

}  // namespace

char* FloatString(char* dst, double x, int16_t ndig, int16_t* decpt, int16_t* sign) {
  const char* d = pc::fcvt(x, ndig, decpt, sign);
  if (!std::isfinite(x)) return nullptr;
  const int len = int(std::strlen(d));
  const int dp = *decpt;
  if (len > kMaxDigits || len - dp > kMaxDigits) return nullptr;

  char buf[kFloatStringMax + 2];
  char* p = buf;
  if (len == 0) {
    *p++ = '0';
  } else {
    if (*sign) *p++ = '-';
    if (dp > 0) {
      std::memcpy(p, d, size_t(std::min(dp, len)));
      p += std::min(dp, len);
      if (dp < len) {
        *p++ = '.';
        std::memcpy(p, d + dp, size_t(len - dp));
        p += len - dp;
      }
    } else {
      *p++ = '0';
      *p++ = '.';
      // A negative number with 17 places after the point takes 20 bytes.
      if (p - buf + (len - dp) > kFloatStringMax) return nullptr;
      // dp is zero or negative here: -dp zeros stand between the point and the first digit, so the
      // digit "5" with dp -1 gives "0.05".
      std::memset(p, '0', size_t(-dp));
      p += -dp;
      std::memcpy(p, d, size_t(len));
      p += len;
    }
  }
  *p = '\0';
  std::memcpy(dst, buf, size_t(p - buf) + 1);
  return dst;
}

char* FloatString(char* dst, double x, int16_t ndig) {
  int16_t decpt = 0;
  int16_t sign = 0;
  return FloatString(dst, x, ndig, &decpt, &sign);
}
