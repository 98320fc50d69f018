#include "platform/hosts/sdl/sdl_keys.h"

#include "base/tcvn3.h"
#include "base/utf8.h"
#include "platform/machine/machine.h"

namespace pc {

namespace {

KeyAction key(uint8_t ascii, uint8_t scan) {
  return {KeyAction::Key, ascii, scan};
}
KeyAction extended(uint8_t scan) {
  return {KeyAction::Extended, 0, scan};
}

struct NavKey {
  SDL_Scancode sc, keypad;
  uint8_t scan, ctrl_scan;  // ctrl_scan 0: Ctrl gives the plain code
};
constexpr NavKey kNavKeys[] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, 72, 0},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, 80, 0},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, 75, 115},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, 77, 116},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, 71, 119},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, 79, 117},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, 73, 132},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, 81, 118},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, 82, 0},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, 83, 0},
};

// F1-F10 and F11-F12: plain, Shift, Ctrl and Alt codes.
uint8_t function_key(int n, bool shift, bool ctrl, bool alt) {
  if (n < 10) return uint8_t((alt ? 104 : ctrl ? 94 : shift ? 84 : 59) + n);
  return uint8_t((alt ? 139 : ctrl ? 137 : shift ? 135 : 133) + (n - 10));
}

// The unshifted character of a key, from the layout or, for letters of
// another script, from the key's place.
char key_char(SDL_Keycode sym, SDL_Scancode sc) {
  if (sym > ' ' && sym < 127) return char(sym);
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return char('a' + (sc - SDL_SCANCODE_A));
  return 0;
}

KeyAction translate(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod) {
  const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_LALT;
  const bool num = mod & KMOD_NUM;

  if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)
    return alt ? KeyAction{KeyAction::Fullscreen} : key(13, 28);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
    if (ctrl && !alt && sc == SDL_SCANCODE_F5) return {KeyAction::Screenshot};
    if (ctrl && !alt && sc == SDL_SCANCODE_F7) return {KeyAction::Capture};
    return extended(function_key(sc - SDL_SCANCODE_F1, shift, ctrl, alt));
  }
  if (sc == SDL_SCANCODE_F11 || sc == SDL_SCANCODE_F12)
    return extended(function_key(10 + (sc - SDL_SCANCODE_F11), shift, ctrl, alt));
  switch (sc) {
    case SDL_SCANCODE_ESCAPE:
      return key(27, 1);
    case SDL_SCANCODE_TAB:
      return shift ? extended(15) : key(9, 15);
    case SDL_SCANCODE_BACKSPACE:
      return key(8, 14);
    default:
      break;
  }
  for (const NavKey& n : kNavKeys)
    if (sc == n.sc || (sc == n.keypad && !num))
      return extended(ctrl && n.ctrl_scan ? n.ctrl_scan : n.scan);

  const char c = key_char(sym, sc);
  if (!c || (ctrl && alt)) return {};
  if (ctrl && c >= 'a' && c <= 'z') return key(uint8_t(c - 'a' + 1), scan_code_of(uint8_t(c)));
  if (alt) {
    const uint8_t scan = scan_code_of(uint8_t(c));
    if (scan >= 2 && scan <= 13) return extended(uint8_t(scan + 118));  // digit row
    if (scan) return extended(scan);
  }
  return {};
}

}  // namespace

KeyAction KeyTranslator::key_down(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod) {
  const KeyAction a = translate(sym, sc, mod);
  swallow_text_ = a.kind != KeyAction::None;
  return a;
}

std::vector<KeyAction> KeyTranslator::text(std::string_view utf8) {
  std::vector<KeyAction> out;
  if (swallow_text_) {
    swallow_text_ = false;
    return out;
  }
  for (size_t i = 0; i < utf8.size();) {
    const int b = tcvn3_from_unicode(text::next_utf8(utf8, i));
    if (b < 32 || b == 127) continue;  // outside TCVN3, or a control
    out.push_back(key(uint8_t(b), b < 128 ? scan_code_of(uint8_t(b)) : 0));
  }
  return out;
}

}  // namespace pc
