// Keys of the window host turned into the bytes a PC keyboard BIOS delivers.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace pc {

struct KeyAction {
  enum Kind : uint8_t { None, Key, Extended, Screenshot, Capture, Fullscreen };
  Kind kind = None;
  uint8_t ascii = 0, scan = 0;

  bool operator==(const KeyAction&) const = default;
};

// Key presses and typed text in the order the window system sends them.
// Printable keys come through text (layout and input method applied); the
// rest through key_down. Only the left Alt is Alt: the right one is AltGr on
// many layouts and types text.
class KeyTranslator {
 public:
  KeyAction key_down(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod);
  void key_up() { swallow_text_ = false; }
  // Each character as its TCVN3 byte with the scan code of its key (0 beyond
  // ASCII); characters TCVN3 lacks are dropped, and so is the text of a key
  // that key_down already turned into a key.
  std::vector<KeyAction> text(std::string_view utf8);

 private:
  bool swallow_text_ = false;
};

}  // namespace pc
