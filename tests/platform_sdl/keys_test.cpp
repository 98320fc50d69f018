/*
 * Feeds SDL key presses and committed text to the translator and compares the results with the
 * ASCII and scan byte pairs a PC BIOS gives. Presses go through key_down, which answers for keys
 * that are not plain text; characters arrive through text(), one pair for each that TCVN3 can
 * hold. The two share state inside the translator, since text that follows an answered press may
 * be dropped. That sequence is therefore tested on one object, while the tables take a fresh one
 * per row. window_key is checked apart, from scancode and modifiers alone.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <utility>

#include "base/tcvn3.h"
#include "platform/hosts/sdl/sdl_keys.h"

namespace pc {

// GoogleTest finds this by argument-dependent lookup, so it must stay out of the unnamed namespace
// below. The casts matter because a uint8_t would stream as a raw character.
void PrintTo(const PcKey& k, std::ostream* os) {
  *os << "{" << int(k.ascii) << ", " << int(k.scan) << "}";
}

namespace {

PcKey key(uint8_t ascii, uint8_t scan) {
  return {ascii, scan};
}
// ASCII 0 tells a program that the key has no character and that the scan byte identifies it.
PcKey ext(uint8_t scan) {
  return {0, scan};
}

TEST(KeyTranslator, KeysGiveTheBiosBytes) {
  struct Case {
    const char* what;
    SDL_Keycode sym;
    SDL_Scancode sc;
    uint16_t mod;
    // An empty PcKey means key_down has no bytes to give: the key comes as text, belongs to the
    // window, or does nothing.
    PcKey want;
  };
  // Ctrl with a letter gives its place in the alphabet, so A is 1 and Z is 26. The keycode decides
  // when it is a Latin letter: AZERTY's A sits at scancode Q yet gives scan 30. Keycode 0x444 is
  // not one, so scancode C supplies 3 and 46. Alt+1 goes by position, whatever character the
  // layout puts there.
  const Case cases[] = {
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, key(13, 28)},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, key(13, 28)},
      {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, key(27, 1)},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, key(9, 15)},
      {"Shift+Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, ext(15)},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, key(8, 14)},
      {"Up", SDLK_UP, SDL_SCANCODE_UP, 0, ext(72)},
      {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, ext(80)},
      {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, ext(75)},
      {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, ext(77)},
      {"Shift+Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_RSHIFT, ext(77)},
      {"Ctrl+Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, ext(115)},
      {"Home", SDLK_HOME, SDL_SCANCODE_HOME, 0, ext(71)},
      {"End", SDLK_END, SDL_SCANCODE_END, 0, ext(79)},
      {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, ext(73)},
      {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, ext(81)},
      {"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, ext(82)},
      {"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, ext(83)},
      {"keypad 8, NumLock off", SDLK_KP_8, SDL_SCANCODE_KP_8, 0, ext(72)},
      {"keypad 8, NumLock on: text", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, {}},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, 0, ext(59)},
      {"F10", SDLK_F10, SDL_SCANCODE_F10, 0, ext(68)},
      {"Shift+F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, ext(84)},
      {"Alt+F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT, ext(113)},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, 0, ext(134)},
      {"Ctrl+A", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, key(1, 30)},
      {"Ctrl+Z", SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL, key(26, 44)},
      {"Ctrl+letter of another script", 0x444, SDL_SCANCODE_C, KMOD_LCTRL, key(3, 46)},
      {"Alt+[", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LALT, ext(26)},
      {"Alt+X", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, ext(45)},
      {"Alt+1", SDLK_1, SDL_SCANCODE_1, KMOD_LALT, ext(120)},
      {"AltGr+[: text", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_RALT, {}},
      {"plain letter: text", SDLK_a, SDL_SCANCODE_A, 0, {}},
      {"shifted letter: text", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, {}},
      {"Space: text", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, {}},
      {"Ctrl+F5: the window's", SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL, {}},
      {"Ctrl+F7: the window's", SDLK_F7, SDL_SCANCODE_F7, KMOD_LCTRL, {}},
      {"Alt+Enter: the window's", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, {}},
      {"Ctrl+Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_LCTRL, ext(141)},
      {"Alt+Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_LALT, ext(151)},
      {"Ctrl+Del", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_LCTRL, ext(147)},
      {"Ctrl+1: nothing", SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, {}},
      {"Alt+1 on AZERTY", SDLK_AMPERSAND, SDL_SCANCODE_1, KMOD_LALT, ext(120)},
      {"Ctrl+A on AZERTY", SDLK_a, SDL_SCANCODE_Q, KMOD_LCTRL, key(1, 30)},
      {"lone Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, {}},
  };
  for (const Case& c : cases) {
    KeyTranslator t;
    EXPECT_EQ(t.key_down(c.sym, c.sc, c.mod), c.want) << c.what;
  }
}

TEST(WindowKeys, TheWindowKeepsItsOwnKeys) {
  struct Case {
    SDL_Scancode sc;
    uint16_t mod;
    WindowKey want;
  };
  // Modifiers must match exactly, though either Ctrl or either Shift will do: Ctrl+F7 captures,
  // but adding Alt makes it None.
  const Case cases[] = {
      {SDL_SCANCODE_F5, KMOD_LCTRL, WindowKey::Screenshot},
      {SDL_SCANCODE_F7, KMOD_RCTRL, WindowKey::Capture},
      {SDL_SCANCODE_RETURN, KMOD_LALT, WindowKey::Fullscreen},
      {SDL_SCANCODE_KP_ENTER, KMOD_LALT, WindowKey::Fullscreen},
      {SDL_SCANCODE_F7, 0, WindowKey::None},
      {SDL_SCANCODE_F7, KMOD_LCTRL | KMOD_LALT, WindowKey::None},
      {SDL_SCANCODE_RETURN, KMOD_RALT, WindowKey::None},  // AltGr
      {SDL_SCANCODE_INSERT, KMOD_LSHIFT, WindowKey::Paste},
      {SDL_SCANCODE_INSERT, KMOD_LSHIFT | KMOD_LCTRL, WindowKey::None},
      {SDL_SCANCODE_INSERT, 0, WindowKey::None},
      {SDL_SCANCODE_V, KMOD_RCTRL | KMOD_LSHIFT, WindowKey::Paste},
      {SDL_SCANCODE_V, KMOD_LCTRL, WindowKey::None},
      {SDL_SCANCODE_C, KMOD_LCTRL | KMOD_RSHIFT, WindowKey::Copy},
      {SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT | KMOD_LALT, WindowKey::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(window_key(c.sc, c.mod), c.want) << SDL_GetScancodeName(c.sc) << " " << c.mod;
}

TEST(KeyTranslator, TextBecomesTcvn3Bytes) {
  struct Case {
    const char* text;
    std::vector<PcKey> want;
  };
  // An ASCII character gets the scan code of its key, the same for both cases (A and a are 30).
  // Vietnamese letters have no single key, so their scan is 0. A character without a TCVN3 byte is
  // skipped and the rest still arrive.
  const Case cases[] = {
      {"Ab 1", {key('A', 30), key('b', 48), key(' ', 57), key('1', 2)}},
      {"ăĐ", {key(uint8_t("ă"_vn[0]), 0), key(uint8_t("Đ"_vn[0]), 0)}},
      {"a€b", {key('a', 30), key('b', 48)}},  // no TCVN3 byte for the euro sign
      {"", {}},
  };
  for (const Case& c : cases) {
    KeyTranslator t;
    EXPECT_EQ(t.text(c.text), c.want) << c.text;
  }
}

TEST(KeyTranslator, TextOfAKeyAlreadyTakenIsDroppedOnce) {
  // One translator serves the whole test, because each check depends on what the calls before it
  // left pending.
  KeyTranslator t;
  EXPECT_EQ(t.key_down(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LALT), ext(26));
  // Alt+[ was already answered as a key, so the text SDL sends for the same press must not arrive
  // as a second key.
  EXPECT_TRUE(t.text("[").empty());
  EXPECT_EQ(t.text("x"), std::vector<PcKey>{key('x', 45)});

  // A key that types nothing must not eat the text of the next one.
  t.key_down(SDLK_RETURN, SDL_SCANCODE_RETURN, 0);
  t.key_up();
  EXPECT_EQ(t.text("q"), std::vector<PcKey>{key('q', 16)});
  // Nor the word that an input method commits on it, before its release.
  const std::pair<SDL_Keycode, SDL_Scancode> ends_a_word[] = {{SDLK_RETURN, SDL_SCANCODE_RETURN},
                                                              {SDLK_TAB, SDL_SCANCODE_TAB},
                                                              {SDLK_LEFT, SDL_SCANCODE_LEFT},
                                                              {SDLK_KP_4, SDL_SCANCODE_KP_4}};
  for (const auto& [sym, sc] : ends_a_word) {
    // There is no key_up here on purpose: the text comes while the key is still down. Both
    // characters of the word must survive, giving two pairs.
    t.key_down(sym, sc, 0);
    EXPECT_EQ(t.text("Hà").size(), 2u) << SDL_GetScancodeName(sc);
  }
  t.key_down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0);
  // Esc was not released either, so nothing it left pending may outlive the press of q, or q's own
  // text would be lost.
  t.key_down(SDLK_q, SDL_SCANCODE_Q, 0);
  EXPECT_EQ(t.text("q"), std::vector<PcKey>{key('q', 16)});
}

}  // namespace
}  // namespace pc
