// The keys of the PC keyboard as its BIOS gives them: every key the hosts can
// produce, alone and with Shift, Ctrl or Alt. A cursor or function key
// arrives as a 0 byte followed by its scan code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace pc {

// One key press as the keyboard BIOS gives it: ascii 0 is an extended key
// whose second byte is `scan`. Both 0: no key.
struct PcKey {
  uint8_t ascii = 0, scan = 0;

  constexpr bool none() const { return ascii == 0 && scan == 0; }
  constexpr bool extended() const { return ascii == 0 && scan != 0; }
  bool operator==(const PcKey&) const = default;
};

// The keys of the table, in its order.
enum class Key : uint8_t {
  // clang-format off
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  D1, D2, D3, D4, D5, D6, D7, D8, D9, D0,
  Enter, Esc, Tab, Backspace, Space,
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  // clang-format on
  Count
};

// The modifier that decides a key's form. With several held the BIOS lets
// Alt win over Ctrl, and Ctrl over Shift.
enum class Mod : uint8_t { None, Shift, Ctrl, Alt };
constexpr Mod mod_of(bool shift, bool ctrl, bool alt) {
  return alt ? Mod::Alt : ctrl ? Mod::Ctrl : shift ? Mod::Shift : Mod::None;
}

struct KeyForms {
  std::string_view name;     // as the headless script names it
  PcKey forms[4];            // by Mod; none where the BIOS gives nothing
  std::string_view aliases;  // other names a script may use, space-separated
  PcKey of(Mod m) const { return forms[int(m)]; }
};

namespace detail {

constexpr PcKey ext(uint8_t scan) {
  return {0, scan};
}

constexpr std::array<KeyForms, size_t(Key::Count)> make_key_table() {
  std::array<KeyForms, size_t(Key::Count)> t{};
  size_t n = 0;
  const auto add = [&](std::string_view name, PcKey plain, PcKey shift, PcKey ctrl, PcKey alt,
                       std::string_view aliases = {}) {
    t[n++] = {name, {plain, shift, ctrl, alt}, aliases};
  };
  constexpr std::string_view kLetterNames = "abcdefghijklmnopqrstuvwxyz";
  constexpr uint8_t kLetterScans[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (size_t i = 0; i < 26; ++i) {
    const uint8_t s = kLetterScans[i];
    add(kLetterNames.substr(i, 1), {uint8_t('a' + i), s}, {uint8_t('A' + i), s},
        {uint8_t(1 + i), s}, ext(s));
  }
  // The digit row 1 to 9, then 0: Ctrl gives a code with 2 (NUL) and 6 only.
  constexpr std::string_view kDigits = "1234567890", kShifted = "!@#$%^&*()";
  for (size_t i = 0; i < 10; ++i) {
    const uint8_t s = uint8_t(2 + i);
    const PcKey ctrl = i == 1 ? ext(s) : i == 5 ? PcKey{0x1E, s} : PcKey{};
    add(kDigits.substr(i, 1), {uint8_t(kDigits[i]), s}, {uint8_t(kShifted[i]), s}, ctrl,
        ext(uint8_t(120 + i)));
  }
  add("Enter", {13, 28}, {13, 28}, {10, 28}, ext(28), "Return");
  add("Esc", {27, 1}, {27, 1}, {27, 1}, ext(1), "Escape");
  add("Tab", {9, 15}, ext(15), ext(148), ext(165));
  add("Backspace", {8, 14}, {8, 14}, {127, 14}, ext(14), "BackSpace");
  add("Space", {32, 57}, {32, 57}, {32, 57}, {32, 57});
  // The cursor block: Shift gives the plain code.
  struct Nav {
    std::string_view name;
    uint8_t plain, ctrl, alt;
    std::string_view aliases = {};
  };
  constexpr Nav kNav[] = {{"Up", scan::kUp, 141, 152},
                          {"Down", scan::kDown, 145, 160},
                          {"Left", scan::kLeft, 115, 155},
                          {"Right", scan::kRight, 116, 157},
                          {"Home", scan::kHome, 119, 151},
                          {"End", scan::kEnd, 117, 159},
                          {"PgUp", scan::kPgUp, 132, 153, "PageUp Prior"},
                          {"PgDn", scan::kPgDn, 118, 161, "PageDown Next"},
                          {"Ins", scan::kIns, 146, 162, "Insert"},
                          {"Del", scan::kDel, 147, 163, "Delete"}};
  for (const Nav& k : kNav)
    add(k.name, ext(k.plain), ext(k.plain), ext(k.ctrl), ext(k.alt), k.aliases);
  constexpr std::string_view kFNames[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                          "F7", "F8", "F9", "F10", "F11", "F12"};
  for (uint8_t i = 0; i < 10; ++i)
    add(kFNames[i], ext(scan::kF1 + i), ext(84 + i), ext(94 + i), ext(104 + i));
  for (uint8_t i = 0; i < 2; ++i)
    add(kFNames[10 + i], ext(scan::kF11 + i), ext(135 + i), ext(137 + i), ext(139 + i));
  return t;
}

}  // namespace detail

inline constexpr std::array<KeyForms, size_t(Key::Count)> kKeyTable = detail::make_key_table();

constexpr PcKey pc_key(Key k, Mod m = Mod::None) {
  return kKeyTable[size_t(k)].forms[int(m)];
}

// A key of the table by its name or one of its aliases; false for none.
bool key_by_name(std::string_view name, Key& k);

// A key named the way the headless script names it: a table name with any
// of the prefixes Shift+, Ctrl+ and Alt+ ("Ctrl+Up", "Alt+F4", "Ctrl+A"), a
// single printable character for itself, or one of the old names ShiftTab,
// CtrlZ and AltLBracket. False for none.
bool parse_key(std::string_view name, PcKey& k);

// The Alt form of the key that types `c`: the table's for a letter, a digit
// or Space, the plain scan code for a symbol key; none for other bytes.
PcKey alt_key_of(uint8_t c);

// Text typed or pasted as UTF-8, put in NFC: each character as its TCVN3
// byte with the scan code of its key (0 beyond ASCII), a toned capital as
// its small letter. Characters TCVN3 lacks and control characters are
// dropped; `missing` (when given) counts the characters TCVN3 lacks.
void append_typed(std::string_view utf8, std::vector<PcKey>& out, size_t* missing = nullptr);

// A key of the keyboard BIOS as the headless script line that gives it:
// "key Esc", "key Ctrl+Up", "key a", "type ư", "ext 115" or "byte 200:5".
std::string script_key(uint8_t ascii, uint8_t scan);

}  // namespace pc
