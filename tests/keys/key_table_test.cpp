// Every key of the table with every modifier, through each host's input path.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/tcvn3.h"
#include "platform/hosts/headless/headless.h"
#include "platform/hosts/sdl/sdl_keys.h"
#include "platform/hosts/terminal/term_keys.h"
#include "platform/hosts/web/page_keys.h"
#include "platform/machine/machine.h"
#include "platform/machine/scan_codes.h"
#include "tests/support/machine.h"

namespace pc {

// Must stay in pc itself, outside the unnamed namespace: gtest finds it by argument-dependent
// lookup, which searches the namespace of PcKey. The casts print both fields as numbers, whatever
// control code they hold.
void PrintTo(const PcKey& k, std::ostream* os) {
  *os << "{" << int(k.ascii) << ", " << int(k.scan) << "}";
}

namespace {

// int(Mod) indexes this array as well as kSdlMods and kParam below, so all of them must keep the
// order None, Shift, Ctrl, Alt.
constexpr const char* kModNames[] = {"", "Shift+", "Ctrl+", "Alt+"};
constexpr Mod kMods[] = {Mod::None, Mod::Shift, Mod::Ctrl, Mod::Alt};

// Depends on the order of Key: letters, then D1 to D0, then Enter, Esc, Tab, Backspace and Space.
// Space needs its own test because the four keys before it type no text.
bool types_text(Key k) {
  return k <= Key::D0 || k == Key::Space;
}

// The character a key types alone and with Shift (US layout).
char typed_char(Key k, Mod m) {
  const int i = int(k);
  if (k <= Key::Z) return char((m == Mod::Shift ? 'A' : 'a') + i);
  if (k == Key::Space) return ' ';
  // Digits run from D1 to D9 and then D0, so D0 has d = 9 and picks '0', or ')' with Shift.
  // Callers must pass only keys for which types_text() holds.
  const int d = i - int(Key::D1);
  return (m == Mod::Shift ? "!@#$%^&*()" : "1234567890")[d];
}

// ---- Window ----

struct SdlKey {
  SDL_Keycode sym;
  SDL_Scancode sc;
};

// Letters, digits and function keys are computed from their offset in Key, which works because SDL
// numbers the scancodes of each group in the same order; 0 follows 9 there too. The named keys
// between the groups have no such pattern and need the switch.
SdlKey sdl_key(Key k) {
  const int i = int(k);
  if (k <= Key::Z) return {SDL_Keycode('a' + i), SDL_Scancode(SDL_SCANCODE_A + i)};
  if (k <= Key::D0) {
    const int d = i - int(Key::D1);
    return {SDL_Keycode("1234567890"[d]), SDL_Scancode(SDL_SCANCODE_1 + d)};
  }
  if (k >= Key::F1) {
    const int f = i - int(Key::F1);
    return {SDL_Keycode(f < 12 ? SDLK_F1 + f : 0), SDL_Scancode(SDL_SCANCODE_F1 + f)};
  }
  switch (k) {
    case Key::Enter:
      return {SDLK_RETURN, SDL_SCANCODE_RETURN};
    case Key::Esc:
      return {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE};
    case Key::Tab:
      return {SDLK_TAB, SDL_SCANCODE_TAB};
    case Key::Backspace:
      return {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE};
    case Key::Space:
      return {SDLK_SPACE, SDL_SCANCODE_SPACE};
    case Key::Up:
      return {SDLK_UP, SDL_SCANCODE_UP};
    case Key::Down:
      return {SDLK_DOWN, SDL_SCANCODE_DOWN};
    case Key::Left:
      return {SDLK_LEFT, SDL_SCANCODE_LEFT};
    case Key::Right:
      return {SDLK_RIGHT, SDL_SCANCODE_RIGHT};
    case Key::Home:
      return {SDLK_HOME, SDL_SCANCODE_HOME};
    case Key::End:
      return {SDLK_END, SDL_SCANCODE_END};
    case Key::PgUp:
      return {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP};
    case Key::PgDn:
      return {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN};
    case Key::Ins:
      return {SDLK_INSERT, SDL_SCANCODE_INSERT};
    case Key::Del:
      return {SDLK_DELETE, SDL_SCANCODE_DELETE};
    // A key added to the table without a mapping here fails the test by name instead of passing
    // unnoticed.
    default:
      ADD_FAILURE() << "no SDL key for " << kKeyTable[size_t(k)].name;
      return {};
  }
}

// What the window gives for the press: a key, the text of the press, or
// nothing (a window key).
std::vector<PcKey> window_keys(Key k, Mod m) {
  constexpr uint16_t kSdlMods[] = {0, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT};
  const SdlKey s = sdl_key(k);
  KeyTranslator t;
  const PcKey got = t.key_down(s.sym, s.sc, kSdlMods[int(m)]);
  if (!got.none()) return {got};
  // Only a plain or shifted text key is followed by its character. For other presses a control
  // character is fed instead, and the result must still be empty where the table has no key, as
  // for Ctrl+1.
  const char typed = types_text(k) && (m == Mod::None || m == Mod::Shift) ? typed_char(k, m) : 0;
  // The text event that follows the key press, if any comes.
  return t.text(typed ? std::string(1, typed) : std::string("\x01"));
}

// ---- Terminal ----

// What a terminal that reports every modifier sends (xterm, with CSI u for
// the keys that type text).
std::string terminal_bytes(Key k, Mod m) {
  // Shift adds 1, Alt 2 and Ctrl 4, so in the order of Mod the parameters are 1, 2, 5 and 3.
  constexpr int kParam[] = {1, 2, 5, 3};  // 1 + xterm modifier bits
  const std::string p = std::to_string(kParam[int(m)]);
  if (types_text(k) && (m == Mod::None || m == Mod::Shift)) return {typed_char(k, m)};
  // Text keys get here only with Ctrl or Alt, since plain and shifted ones returned above. CSI u
  // carries the unshifted character code, so Ctrl+A is ESC [ 97 ; 5 u, while plain Enter is ESC [
  // 13 u.
  if (k <= Key::Space) {
    int code;
    switch (k) {
      case Key::Enter:
        code = 13;
        break;
      case Key::Esc:
        code = 27;
        break;
      case Key::Tab:
        code = 9;
        break;
      case Key::Backspace:
        code = 127;
        break;
      default:
        code = typed_char(k, Mod::None);
    }
    return "\x1b[" + std::to_string(code) + (m == Mod::None ? "" : ";" + p) + "u";
  }
  constexpr struct {
    Key key;
    const char* csi;  // "n~" or the final letter
  } kForms[] = {{Key::Up, "A"},    {Key::Down, "B"}, {Key::Left, "D"},  {Key::Right, "C"},
                {Key::Home, "H"},  {Key::End, "F"},  {Key::PgUp, "5~"}, {Key::PgDn, "6~"},
                {Key::Ins, "2~"},  {Key::Del, "3~"}, {Key::F1, "P"},    {Key::F2, "Q"},
                {Key::F3, "R"},    {Key::F4, "S"},   {Key::F5, "15~"},  {Key::F6, "17~"},
                {Key::F7, "18~"},  {Key::F8, "19~"}, {Key::F9, "20~"},  {Key::F10, "21~"},
                {Key::F11, "23~"}, {Key::F12, "24~"}};
  for (const auto& f : kForms) {
    if (f.key != k) continue;
    const std::string csi = f.csi;
    // Forms ending in a letter have no number of their own, so a modifier needs a leading 1 to be
    // the second parameter: Up is ESC [ A and Ctrl+Up is ESC [ 1 ; 5 A. Forms with ~ already have
    // one: Alt+Del is ESC [ 3 ; 3 ~.
    if (csi.back() != '~') return m == Mod::None ? "\x1b[" + csi : "\x1b[1;" + p + csi;
    const std::string n = csi.substr(0, csi.size() - 1);
    return "\x1b[" + n + (m == Mod::None ? "" : ";" + p) + "~";
  }
  ADD_FAILURE() << "no terminal form for " << kKeyTable[size_t(k)].name;
  return {};
}

std::vector<PcKey> terminal_keys(Key k, Mod m) {
  KeyDecoder d;
  std::vector<PcKey> out;
  d.feed(terminal_bytes(k, m), out);
  // Brings out whatever the decoder still holds back, so a sequence it took for unfinished shows
  // up as a mismatch.
  d.flush(out);
  return out;
}

// ---- Web page ----

std::string dom_code(Key k) {
  const int i = int(k);
  if (k <= Key::Z) return std::string("Key") + char('A' + i);
  if (k <= Key::D0) return std::string("Digit") + "1234567890"[i - int(Key::D1)];
  if (k >= Key::F1) return "F" + std::to_string(i - int(Key::F1) + 1);
  constexpr const char* kNames[] = {"Enter",   "Escape",    "Tab",       "Backspace",  "Space",
                                    "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Home",
                                    "End",     "PageUp",    "PageDown",  "Insert",     "Delete"};
  // kNames has to follow Key from Enter to Del without gaps; the groups on either side have
  // returned already.
  return kNames[i - int(Key::Enter)];
}

// The page sends plain typing as text, the rest as the key's code.
std::vector<PcKey> page_keys(Key k, Mod m) {
  std::vector<PcKey> out;
  if (types_text(k) && (m == Mod::None || m == Mod::Shift)) {
    append_typed(std::string(1, typed_char(k, m)), out);
    return out;
  }
  const PcKey got = page_key(dom_code(k), "", m == Mod::Shift, m == Mod::Ctrl, m == Mod::Alt);
  if (!got.none()) out.push_back(got);
  return out;
}

// ---- Headless ----

std::vector<PcKey> script_keys(Key k, Mod m) {
  PcKey got;
  // Builds the name a script would use, such as "Ctrl+Up". A refused name becomes an empty list,
  // the same result the other hosts give for a press without a key.
  if (!parse_key(std::string(kModNames[int(m)]) + std::string(kKeyTable[size_t(k)].name), got))
    return {};
  return {got};
}

TEST(KeyTable, EveryHostGivesTheTableBytes) {
  for (size_t i = 0; i < size_t(Key::Count); ++i) {
    const Key k = Key(i);
    for (const Mod m : kMods) {
      const PcKey want = pc_key(k, m);
      // A combination the table leaves empty must produce no key at all, not one entry with zero
      // in both fields.
      const std::vector<PcKey> expected = want.none() ? std::vector<PcKey>{} : std::vector{want};
      const std::string what = std::string(kModNames[int(m)]) + std::string(kKeyTable[i].name);
      EXPECT_EQ(script_keys(k, m), expected) << what << " in a script";
      EXPECT_EQ(terminal_keys(k, m), expected) << what << " in the terminal";
      EXPECT_EQ(page_keys(k, m), expected) << what << " in a web page";
      const SdlKey s = sdl_key(k);
      constexpr uint16_t kSdlMods[] = {0, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT};
      // The window keeps some combinations for itself, and those must not reach the program even
      // when the table has bytes for them. The other hosts are held to the table for every
      // combination.
      if (window_key(s.sc, kSdlMods[int(m)]) != WindowKey::None)
        EXPECT_EQ(window_keys(k, m), std::vector<PcKey>{}) << what << " is the window's";
      else
        EXPECT_EQ(window_keys(k, m), expected) << what << " in the window";
    }
  }
}

// The forms a PC keyboard BIOS gives, for a few keys of each kind.
TEST(KeyTable, HoldsTheBiosForms) {
  struct Case {
    Key key;
    PcKey plain, shift, ctrl, alt;
  };
  // An empty entry means no key, unlike {0, 3} for Ctrl+2, where ascii 0 says that the scan code
  // identifies the key. F1 and F10 add 25, 35 and 45 to their plain scan for Shift, Ctrl and Alt
  // (59 gives 84, 94, 104), but F11 and F12 go up in steps of 2.
  const Case cases[] = {
      {Key::A, {'a', 30}, {'A', 30}, {1, 30}, {0, 30}},
      {Key::Z, {'z', 44}, {'Z', 44}, {26, 44}, {0, 44}},
      {Key::D1, {'1', 2}, {'!', 2}, {}, {0, 120}},
      {Key::D2, {'2', 3}, {'@', 3}, {0, 3}, {0, 121}},
      {Key::D6, {'6', 7}, {'^', 7}, {0x1E, 7}, {0, 125}},
      {Key::D0, {'0', 11}, {')', 11}, {}, {0, 129}},
      {Key::Enter, {13, 28}, {13, 28}, {10, 28}, {0, 28}},
      {Key::Esc, {27, 1}, {27, 1}, {27, 1}, {0, 1}},
      {Key::Tab, {9, 15}, {0, 15}, {0, 148}, {0, 165}},
      {Key::Backspace, {8, 14}, {8, 14}, {127, 14}, {0, 14}},
      {Key::Space, {32, 57}, {32, 57}, {32, 57}, {32, 57}},
      {Key::Up, {0, 72}, {0, 72}, {0, 141}, {0, 152}},
      {Key::Home, {0, 71}, {0, 71}, {0, 119}, {0, 151}},
      {Key::Del, {0, 83}, {0, 83}, {0, 147}, {0, 163}},
      {Key::F1, {0, 59}, {0, 84}, {0, 94}, {0, 104}},
      {Key::F10, {0, 68}, {0, 93}, {0, 103}, {0, 113}},
      {Key::F11, {0, 133}, {0, 135}, {0, 137}, {0, 139}},
      {Key::F12, {0, 134}, {0, 136}, {0, 138}, {0, 140}},
  };
  for (const Case& c : cases) {
    // Reads the table directly against literal values. The test above takes the table as its
    // reference, so a wrong entry there could agree with every host.
    const KeyForms& f = kKeyTable[size_t(c.key)];
    EXPECT_EQ(f.of(Mod::None), c.plain) << f.name;
    EXPECT_EQ(f.of(Mod::Shift), c.shift) << f.name;
    EXPECT_EQ(f.of(Mod::Ctrl), c.ctrl) << f.name;
    EXPECT_EQ(f.of(Mod::Alt), c.alt) << f.name;
  }
}

TEST(KeyTable, ScriptNames) {
  struct Case {
    const char* name;
    bool ok;
    PcKey want;
  };
  // When modifiers are combined one of them decides: Ctrl+Shift+Up gives the Ctrl form, scan 141,
  // and Alt+Ctrl+Del the Alt form, scan 163. Key names are case-sensitive, so "up" is refused.
  const Case cases[] = {
      {"a", true, {'a', 30}},
      {"A", true, {'A', 30}},  // a character stands for itself
      {"Ctrl+a", true, {1, 30}},
      {"Ctrl+Shift+Up", true, {0, 141}},
      {"Alt+Ctrl+Del", true, {0, 163}},
      {"Alt+[", true, {0, 26}},
      {"Alt+-", true, {0, 130}},
      {"ShiftTab", true, {0, 15}},
      {"CtrlZ", true, {26, 44}},
      {"AltLBracket", true, {0, 26}},
      {"Ctrl+1", false, {}},  // the BIOS gives nothing
      {"Ctrl+", false, {}},
      {"Meta+A", false, {}},
      {"up", false, {}},
      {"F13", false, {}},
  };
  for (const Case& c : cases) {
    PcKey got;
    EXPECT_EQ(parse_key(c.name, got), c.ok) << c.name;
    // For a refused name only the return value is checked; got is left out of the contract.
    if (c.ok) {
      EXPECT_EQ(got, c.want) << c.name;
    }
  }
}

// ---- Typed text ----

struct Typed {
  std::vector<PcKey> keys;
  // Counts input that gave no key. It is compared along with the keys, so a host can't drop a
  // character silently.
  size_t missing = 0;
  bool operator==(const Typed&) const = default;
};

void PrintTo(const Typed& t, std::ostream* os) {
  *os << "missing " << t.missing << ", keys";
  for (const PcKey& k : t.keys) *os << " {" << int(k.ascii) << ", " << int(k.scan) << "}";
}

Typed window_text(const std::string& utf8) {
  KeyTranslator t;
  Typed got;
  got.keys = t.text(utf8, &got.missing);
  return got;
}

// One read from the terminal, then the escape delay running out.
Typed terminal_text(const std::string& utf8) {
  KeyDecoder d;
  Typed got;
  d.feed(utf8, got.keys);
  d.flush(got.keys);
  // Read after both feed and flush, so the count covers the whole input.
  got.missing = d.take_missing();
  return got;
}

// What a script's type line puts into the machine; a script with a
// character TCVN3 lacks is refused, which counts here as one missing.
Typed script_text(const std::string& utf8) {
  support::ScopedMachine m;
  Typed got;
  if (!m.try_start("type " + utf8 + "\nwait 10\n")) {
    got.missing = 1;
    return got;
  }
  // Drains the keyboard buffer the way a DOS program does. A first byte of 0 announces an extended
  // key whose scan code is the next getch(); for other keys the scan code comes from last_scan,
  // which must be read before the next key is fetched.
  while (kbhit()) {
    const uint8_t a = uint8_t(getch());
    got.keys.push_back({a, a ? machine().keyboard.last_scan : uint8_t(getch())});
  }
  return got;
}

// For a letter that arrives as a single TCVN3 byte and belongs to no key of the table, hence scan
// 0.
PcKey letter(std::string_view vn) {
  return {uint8_t(vn[0]), 0};
}

TEST(TypedText, ArrivesWholeInEveryHost) {
  struct Case {
    const char* what;
    std::string utf8;
    Typed want;
  };
  // The scan code names the key and not the character, so N and n share 49.
  const PcKey N{'N', 49}, g{'g', 34}, u{'u', 22}, n{'n', 49}, e{'e', 18};
  // Valid characters without a TCVN3 form count one each, so the two after e make 2, while
  // malformed input counts bytes, so the surrogate makes 3. A mark that can't join keeps its
  // letter: q stays and the acute counts as 1.
  const Case cases[] = {
      {"composed", "Nguyễn", {{N, g, u, {'y', 21}, letter("ễ"_vn), n}}},
      {"decomposed marks join their letter",
       "Nguye\u0302\u0303n",
       {{N, g, u, {'y', 21}, letter("ễ"_vn), n}}},
      {"dot below after the circumflex", "e\u0302\u0323", {{letter("ệ"_vn)}}},
      {"a toned capital gives its small letter", "Ễ", {{letter("ễ"_vn)}}},
      {"a decomposed toned capital too", "A\u0302\u0301", {{letter("ấ"_vn)}}},
      {"capitals TCVN3 has stay capitals", "ĐƯ", {{letter("Đ"_vn), letter("Ư"_vn)}}},
      {"a mark on a letter without that form", "q\u0301", {{{'q', 16}}, 1}},
      {"no TCVN3 form", "e€✓", {{e}, 2}},
      // Malformed UTF-8 is dropped a byte at a time.
      {"an overlong slash", "e\xc0\xaf", {{e}, 2}},
      {"a surrogate",
       "\xed\xa0\x80"
       "e",
       {{e}, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_text(c.utf8), c.want) << c.what << " in the window";
    EXPECT_EQ(terminal_text(c.utf8), c.want) << c.what << " in the terminal";
    // A script refuses a line with characters TCVN3 lacks.
    const Typed refused{{}, 1};
    // The refusal covers the whole line: where the other hosts deliver e and count 2 missing, the
    // script delivers no keys and counts 1.
    EXPECT_EQ(script_text(c.utf8), c.want.missing ? refused : c.want) << c.what << " in a script";
  }
}

}  // namespace
}  // namespace pc
