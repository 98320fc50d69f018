/*
 * Turns a browser key press into a PC key. The code is looked up first, whatever the key types;
 * the text counts only when the code gives no key and Alt is held without Ctrl.
 */
#include "platform/hosts/web/page_keys.h"

namespace pc {

namespace {

struct CodeKey {
  std::string_view code;
  Key key;
};
constexpr CodeKey kCodes[] = {
    {"Enter", Key::Enter},      {"NumpadEnter", Key::Enter},   {"Escape", Key::Esc},
    {"Tab", Key::Tab},          {"Backspace", Key::Backspace}, {"Space", Key::Space},
    {"ArrowUp", Key::Up},       {"ArrowDown", Key::Down},      {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right}, {"Home", Key::Home},           {"End", Key::End},
    {"PageUp", Key::PgUp},      {"PageDown", Key::PgDn},       {"Insert", Key::Ins},
    {"Delete", Key::Del}};

// The table's key for a KeyboardEvent.code; false for none.
bool key_of(std::string_view code, Key& k) {
  for (const CodeKey& c : kCodes)
    if (code == c.code) {
      k = c.key;
      return true;
    }
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    // Relies on the letters being consecutive in Key: KeyC is A + 2.
    k = Key(int(Key::A) + (code[3] - 'A'));
    return true;
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    // Zero is handled apart because the run starts at D1: Digit3 is D1 + 2.
    k = code[5] == '0' ? Key::D0 : Key(int(Key::D1) + (code[5] - '1'));
    return true;
  }
  return code.size() >= 2 && code[0] == 'F' && key_by_name(code, k);
}

}  // namespace

PcKey page_key(std::string_view code, std::string_view text, bool shift, bool ctrl, bool alt) {
  Key k;
  if (key_of(code, k)) return pc_key(k, mod_of(shift, ctrl, alt));
  // Just one byte is accepted, so a character that takes several in UTF-8 gives no key.
  if (alt && !ctrl && text.size() == 1) return alt_key_of(uint8_t(text[0]));
  return {};
}

}  // namespace pc
