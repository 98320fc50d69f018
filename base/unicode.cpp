#include "base/unicode.h"

#include <unicode/ucol.h>
#include <utf8proc.h>

#include <cstdlib>
#include <memory>

namespace text {

std::string nfc(std::string_view utf8) {
  const std::string s(utf8);
  utf8proc_uint8_t* raw = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(s.c_str()));
  if (!raw) return s;
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(raw, &std::free);
  return reinterpret_cast<const char*>(raw);
}

char32_t to_lower(char32_t c) {
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

int collate_vietnamese(std::string_view a, std::string_view b) {
  // Opened once, for the life of the program.
  static UCollator* const collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("vi", &status);
    return U_SUCCESS(status) ? c : nullptr;
  }();
  if (!collator) return a.compare(b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      ucol_strcollUTF8(collator, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status);
  return U_SUCCESS(status) ? int(r) : a.compare(b);
}

}  // namespace text
