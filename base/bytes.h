// Eight bytes at a time, at any alignment.
#pragma once

#include <cstdint>
#include <cstring>

namespace pc {

inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store64(uint8_t* p, uint64_t v) {
  std::memcpy(p, &v, sizeof v);
}
// c in each of the eight bytes.
inline uint64_t repeat8(uint8_t c) {
  return c * 0x0101010101010101u;
}

}  // namespace pc
