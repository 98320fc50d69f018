#include "base/tcvn3_text.h"

#include "base/tcvn3.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace tcvn3 {

int byte_of(char32_t c) {
  const int b = from_unicode(c);
  if (b >= 0) return b;
  const char32_t lower = text::to_lower(c);
  return lower == c ? -1 : from_unicode(lower);
}

std::string from_utf8(std::string_view utf8, char missing, size_t* replaced) {
  // Malformed bytes become U+FFFD first, so that NFC always has valid input.
  std::string clean;
  clean.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) text::append_utf8(clean, text::next_utf8(utf8, i));

  const std::string s = text::nfc(clean);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const int b = byte_of(text::next_utf8(s, i));
    if (b >= 0) {
      out += static_cast<char>(b);
    } else {
      if (replaced) ++*replaced;
      if (missing) out += missing;
    }
  }
  return out;
}

std::string to_utf8(std::string_view tcvn, const char32_t (&shown)[256]) {
  std::string out;
  out.reserve(tcvn.size() * 2);
  for (const char ch : tcvn) text::append_utf8(out, shown[static_cast<unsigned char>(ch)]);
  return out;
}

}  // namespace tcvn3
