#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "base/unicode.h"

// clang-format off
EM_JS(char*, browser_nfc, (const char* s), {
  const t = UTF8ToString(s).normalize("NFC");
  const n = lengthBytesUTF8(t) + 1;
  const p = _malloc(n);
  stringToUTF8(t, p, n);
  return p;
});
EM_JS(int, browser_to_lower, (int c), {
  const l = String.fromCodePoint(c).toLowerCase();
  return [...l].length == 1 ? l.codePointAt(0) : c;
});
EM_JS(int, browser_collate_vi, (const char* a, const char* b), {
  if (!Module.viCollator) Module.viCollator = new Intl.Collator("vi");
  return Module.viCollator.compare(UTF8ToString(a), UTF8ToString(b));
});
// clang-format on

namespace text {

std::string nfc(std::string_view utf8) {
  const std::string s(utf8);
  const std::unique_ptr<char, decltype(&std::free)> out(browser_nfc(s.c_str()), &std::free);
  return out.get();
}

char32_t to_lower(char32_t c) {
  return static_cast<char32_t>(browser_to_lower(static_cast<int>(c)));
}

int collate_vietnamese(std::string_view a, std::string_view b) {
  return browser_collate_vi(std::string(a).c_str(), std::string(b).c_str());
}

}  // namespace text
