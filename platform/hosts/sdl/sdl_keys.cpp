#include "platform/hosts/sdl/sdl_keys.h"

#include "platform/machine/machine.h"

namespace pc {

namespace {

// The table's key on a key of the keyboard or, with NumLock off, the keypad.
bool table_key(SDL_Scancode sc, bool num, Key& k) {
  const auto at = [&](Key first, int offset) {
    k = Key(int(first) + offset);
    return true;
  };
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return at(Key::A, sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return at(Key::D1, sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return at(Key::F1, sc - SDL_SCANCODE_F1);
  struct Named {
    SDL_Scancode sc, keypad;  // keypad SDL_SCANCODE_UNKNOWN: none
    Key key;
  };
  static constexpr Named kNamed[] = {
      {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, Key::Enter},
      {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UNKNOWN, Key::Esc},
      {SDL_SCANCODE_TAB, SDL_SCANCODE_UNKNOWN, Key::Tab},
      {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_UNKNOWN, Key::Backspace},
      {SDL_SCANCODE_SPACE, SDL_SCANCODE_UNKNOWN, Key::Space},
      {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, Key::Up},
      {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, Key::Down},
      {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, Key::Left},
      {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, Key::Right},
      {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, Key::Home},
      {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, Key::End},
      {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, Key::PgUp},
      {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, Key::PgDn},
      {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, Key::Ins},
      {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, Key::Del},
  };
  for (const Named& n : kNamed)
    if (sc == n.sc ||
        (n.keypad != SDL_SCANCODE_UNKNOWN && sc == n.keypad && (!num || n.key == Key::Enter)))
      return at(n.key, 0);
  return false;
}

// A key that types a character: plain and Shift come as text.
bool types_text(Key k) {
  return k <= Key::D0 || k == Key::Space;
}

// The unshifted character of a key, from the layout or, for letters of
// another script, from the key's place.
char key_char(SDL_Keycode sym, SDL_Scancode sc) {
  if (sym > ' ' && sym < 127) return char(sym);
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return char('a' + (sc - SDL_SCANCODE_A));
  return 0;
}

PcKey translate(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod) {
  const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_LALT;
  const Mod m = mod_of(shift, ctrl, alt);
  Key k;
  if (table_key(sc, mod & KMOD_NUM, k)) {
    if (!types_text(k)) return pc_key(k, m);
    // Ctrl with Alt is AltGr on some layouts: text.
    if (m == Mod::None || m == Mod::Shift || (ctrl && alt)) return {};
    // A letter key of the layout in use, wherever it sits.
    const char c = key_char(sym, sc);
    if (k <= Key::Z && c >= 'a' && c <= 'z') k = Key(int(Key::A) + (c - 'a'));
    return pc_key(k, m);
  }
  if (!alt || ctrl) return {};
  const char c = key_char(sym, sc);
  return c ? alt_key_of(uint8_t(c)) : PcKey{};  // Alt with a symbol key
}

}  // namespace

WindowKey window_key(SDL_Scancode sc, uint16_t mod) {
  const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_LALT;
  if (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER))
    return WindowKey::Fullscreen;
  if (ctrl && !alt && sc == SDL_SCANCODE_F5) return WindowKey::Screenshot;
  if (ctrl && !alt && sc == SDL_SCANCODE_F7) return WindowKey::Capture;
  if (shift && !ctrl && !alt && sc == SDL_SCANCODE_INSERT) return WindowKey::Paste;
  if (shift && ctrl && !alt && sc == SDL_SCANCODE_V) return WindowKey::Paste;
  if (shift && ctrl && !alt && sc == SDL_SCANCODE_C) return WindowKey::Copy;
  return WindowKey::None;
}

PcKey KeyTranslator::key_down(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod) {
  const bool own = window_key(sc, mod) != WindowKey::None;
  const PcKey k = own ? PcKey{} : translate(sym, sc, mod);
  // Ctrl or Alt with a key of the table gives the table's form, even where
  // that is none: no text either way.
  const bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_LALT;
  Key table;
  const bool in_table = table_key(sc, mod & KMOD_NUM, table);
  // Enter, Tab, the arrows and the like type nothing: text after them is an
  // input method's word, which they made it commit.
  if (in_table && !types_text(table)) {
    swallow_text_ = false;
    return k;
  }
  swallow_text_ = own || !k.none() || (ctrl != alt && in_table);
  return k;
}

std::vector<PcKey> KeyTranslator::text(std::string_view utf8, size_t* missing) {
  std::vector<PcKey> out;
  if (swallow_text_) {
    swallow_text_ = false;
    return out;
  }
  append_typed(utf8, out, missing);
  return out;
}

}  // namespace pc
