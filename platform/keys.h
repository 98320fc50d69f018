// The scan codes of the keys programs look for, as the keyboard BIOS gives
// them: after a 0 byte for an extended key.
#pragma once

#include <cstdint>

namespace pc {

namespace scan {

constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kAltLBracket = 26;
constexpr uint8_t kF1 = 59;
constexpr uint8_t kF5 = 63;
constexpr uint8_t kF10 = 68;
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPgUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPgDn = 81;
constexpr uint8_t kIns = 82;
constexpr uint8_t kDel = 83;
constexpr uint8_t kF11 = 133;
constexpr uint8_t kF12 = 134;

}  // namespace scan

}  // namespace pc
