/*
 * Normalizes text and lower-cases characters through utf8proc; text it rejects comes back
 * unchanged.
 */
#include "base/unicode.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

namespace text {

std::string nfc(std::string_view utf8) {
  // utf8proc_NFC reads up to a NUL, which a view need not have.
  const std::string s(utf8);
  utf8proc_uint8_t* raw = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(s.c_str()));
  if (!raw) return s;
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(raw, &std::free);
  return reinterpret_cast<const char*>(raw);
}

char32_t to_lower(char32_t c) {
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

}  // namespace text
