#include <gtest/gtest.h>

#include <ostream>

#include "base/tcvn3.h"
#include "platform/hosts/sdl/sdl_keys.h"

namespace pc {

void PrintTo(const KeyAction& a, std::ostream* os) {
  *os << "{kind " << int(a.kind) << ", " << int(a.ascii) << ", " << int(a.scan) << "}";
}

namespace {

KeyAction key(uint8_t ascii, uint8_t scan) {
  return {KeyAction::Key, ascii, scan};
}
KeyAction ext(uint8_t scan) {
  return {KeyAction::Extended, 0, scan};
}

TEST(KeyTranslator, KeysGiveTheBiosBytes) {
  struct Case {
    const char* what;
    SDL_Keycode sym;
    SDL_Scancode sc;
    uint16_t mod;
    KeyAction want;
  };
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
      {"Ctrl+F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL, {KeyAction::Screenshot}},
      {"Ctrl+F7", SDLK_F7, SDL_SCANCODE_F7, KMOD_LCTRL, {KeyAction::Capture}},
      {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, {KeyAction::Fullscreen}},
      {"lone Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, {}},
  };
  for (const Case& c : cases) {
    KeyTranslator t;
    const KeyAction got = t.key_down(c.sym, c.sc, c.mod);
    EXPECT_EQ(got.kind, c.want.kind) << c.what;
    EXPECT_EQ(got.ascii, c.want.ascii) << c.what;
    EXPECT_EQ(got.scan, c.want.scan) << c.what;
  }
}

TEST(KeyTranslator, TextBecomesTcvn3Bytes) {
  struct Case {
    const char* text;
    std::vector<KeyAction> want;
  };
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
  KeyTranslator t;
  EXPECT_EQ(t.key_down(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LALT), ext(26));
  EXPECT_TRUE(t.text("[").empty());
  EXPECT_EQ(t.text("x"), std::vector<KeyAction>{key('x', 45)});

  // A key that types nothing must not eat the text of the next one.
  t.key_down(SDLK_RETURN, SDL_SCANCODE_RETURN, 0);
  t.key_up();
  EXPECT_EQ(t.text("q"), std::vector<KeyAction>{key('q', 16)});
  t.key_down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0);
  t.key_down(SDLK_q, SDL_SCANCODE_Q, 0);
  EXPECT_EQ(t.text("q"), std::vector<KeyAction>{key('q', 16)});
}

}  // namespace
}  // namespace pc
