// Keys of the window host turned into the bytes a PC keyboard BIOS delivers.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/machine/scan_codes.h"

namespace pc {

// Keys the window keeps for itself: Ctrl+F5 saves a screenshot, Ctrl+F7
// starts and stops a capture, Alt+Enter switches full screen, Shift+Insert
// and Ctrl+Shift+V paste, Ctrl+Shift+C copies the text screen.
enum class WindowKey : uint8_t { None, Screenshot, Capture, Fullscreen, Paste, Copy };
WindowKey window_key(SDL_Scancode sc, uint16_t mod);

// Key presses and typed text in the order the window system sends them.
// Printable keys come through text (layout and input method applied) unless
// Ctrl or Alt is held; the rest through key_down. Only the left Alt is Alt:
// the right one is AltGr on many layouts and types text.
class KeyTranslator {
 public:
  // The PC key of a press; none for a key that types text and for a window
  // key.
  PcKey key_down(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod);
  void key_up() { swallow_text_ = false; }
  // Each character as its TCVN3 byte with the scan code of its key (0 beyond
  // ASCII); the text of a key that key_down already took is dropped. Counts
  // in `missing` the characters TCVN3 lacks, which are dropped too.
  std::vector<PcKey> text(std::string_view utf8, size_t* missing = nullptr);

 private:
  bool swallow_text_ = false;
};

}  // namespace pc
