#include "platform/vram.h"

#include <cstring>

#include "base/bytes.h"
#include "platform/machine/machine.h"

namespace pc {

namespace {

void xor_bytes(uint8_t* p, uint8_t c, uint32_t n) {
  const uint64_t wide = repeat8(c);
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8) store64(p + i, load64(p + i) ^ wide);
  for (; i < n; ++i) p[i] ^= c;
}

// Where p[0..n) first and last holds a byte other than c; n for nowhere.
uint32_t first_not(const uint8_t* p, uint8_t c, uint32_t n) {
  const uint64_t wide = repeat8(c);
  uint32_t i = 0;
  while (i + 8 <= n && load64(p + i) == wide) i += 8;
  while (i < n && p[i] == c) ++i;
  return i;
}
uint32_t last_not(const uint8_t* p, uint8_t c, uint32_t n) {
  const uint64_t wide = repeat8(c);
  uint32_t i = n;
  while (i >= 8 && load64(p + i - 8) == wide) i -= 8;
  while (i > 0 && p[i - 1] == c) --i;
  return i - 1;
}

// memset for the short rows of discs and marks, without the call.
void fill_bytes(uint8_t* p, uint8_t c, uint32_t n) {
  if (n >= 16) {
    std::memset(p, c, n);
    return;
  }
  const uint64_t wide = repeat8(c);
  if (n >= 8) {
    std::memcpy(p, &wide, 8);
    std::memcpy(p + n - 8, &wide, 8);
  } else if (n >= 4) {
    const uint32_t w = uint32_t(wide);
    std::memcpy(p, &w, 4);
    std::memcpy(p + n - 4, &w, 4);
  } else if (n > 0) {
    p[0] = c;
    p[n / 2] = c;
    p[n - 1] = c;
  }
}

}  // namespace

void WindowWriter::power_on() {
  machine();
}

void WindowWriter::fill(uint16_t off, uint8_t c, uint32_t n, bool XOR) {
  uint8_t* p = window_ + off;
  uint32_t first = 0;
  if (XOR) {
    if (!c) return;
    xor_bytes(p, c, n);
  } else {
    first = first_not(p, c, n);
    if (first == n) return;
    n = last_not(p, c, n) + 1 - first;
    fill_bytes(p + first, c, n);
  }
  const uint32_t a = (uint32_t(off) + first) >> kMarkShift,
                 b = (uint32_t(off) + first + n - 1) >> kMarkShift;
  for (uint32_t i = a; i <= b; ++i) marks_[i] = 1;
}

}  // namespace pc
