// Scan codes of the PC keyboard that the programs act on: a cursor or
// function key arrives as a 0 byte followed by one of these.
#pragma once

namespace pc::scan {

constexpr int kShiftTab = 15;
constexpr int kAltLBracket = 26;
constexpr int kF1 = 59;
constexpr int kF5 = 63;
constexpr int kF10 = 68;
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kPgUp = 73;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kEnd = 79;
constexpr int kDown = 80;
constexpr int kPgDn = 81;
constexpr int kIns = 82;
constexpr int kDel = 83;

}  // namespace pc::scan
