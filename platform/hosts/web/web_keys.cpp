// The page's keys: KeyboardEvent.code with its modifiers, and typed text.
#include <emscripten.h>

#include <cstring>
#include <string>

#include "base/tcvn3_text.h"
#include "platform/hosts/web/web_host.h"
#include "platform/machine/machine.h"

namespace {

struct CodeKey {
  const char* code;
  uint8_t ascii, scan;  // ascii 0: an extended key
};
constexpr CodeKey kCodes[] = {
    {"Enter", 13, 28},     {"NumpadEnter", 13, 28}, {"Escape", 27, 1},    {"Tab", 9, 15},
    {"Backspace", 8, 14},  {"ArrowUp", 0, 72},      {"ArrowDown", 0, 80}, {"ArrowLeft", 0, 75},
    {"ArrowRight", 0, 77}, {"Home", 0, 71},         {"End", 0, 79},       {"PageUp", 0, 73},
    {"PageDown", 0, 81},   {"Insert", 0, 82},       {"Delete", 0, 83},    {"F1", 0, 59},
    {"F2", 0, 60},         {"F3", 0, 61},           {"F4", 0, 62},        {"F5", 0, 63},
    {"F6", 0, 64},         {"F7", 0, 65},           {"F8", 0, 66},        {"F9", 0, 67},
    {"F10", 0, 68},        {"F11", 0, 133},         {"F12", 0, 134}};

}  // namespace

extern "C" {

// A key that typed text does not cover. Returns 1 when the program got it.
EMSCRIPTEN_KEEPALIVE int web_key(const char* code, int shift, int ctrl, int alt) {
  (void)shift;
  for (const CodeKey& k : kCodes)
    if (std::strcmp(code, k.code) == 0) {
      pc::web_queue_key(k.ascii, k.scan);
      return 1;
    }
  // Ctrl and a letter: the control byte.
  if (ctrl && !alt && std::strncmp(code, "Key", 3) == 0 && code[3] && !code[4]) {
    const uint8_t letter = uint8_t(code[3] - 'A' + 'a');
    pc::web_queue_key(uint8_t(letter - 'a' + 1), pc::scan_code_of(letter));
    return 1;
  }
  return 0;
}

// Text typed or pasted, in UTF-8.
EMSCRIPTEN_KEEPALIVE int web_text(const char* utf8) {
  size_t dropped = 0;
  const std::string t = tcvn3::from_utf8(utf8, 0, &dropped);
  for (const char c : t) {
    const uint8_t b = uint8_t(c);
    pc::web_queue_key(b, b < 128 ? pc::scan_code_of(b) : 0);
  }
  return dropped ? 0 : 1;
}
}
