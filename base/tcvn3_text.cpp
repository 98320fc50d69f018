#include "base/tcvn3_text.h"

#include <array>
#include <cstdint>

#include "base/tcvn3.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace tcvn3 {

namespace {

// The byte of each character below U+1F00 that TCVN3 holds as it is, else -1:
// from_unicode as an index.
int direct_byte(char32_t c) {
  static const std::array<int16_t, 0x1F00> bytes = [] {
    std::array<int16_t, 0x1F00> b;
    b.fill(-1);
    for (char32_t a = 0; a < 0x80; ++a) b[a] = static_cast<int16_t>(a);
    for (const Letter& l : kLetters) b[l.unicode] = l.code;
    return b;
  }();
  return c < bytes.size() ? bytes[c] : -1;
}

// A text of ASCII and TCVN3 letters alone is in NFC already: it has no
// combining marks, and no two of its characters compose. False when the text
// holds anything else.
bool direct(std::string_view utf8, std::string& out) {
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const int b = lead < 0x80 ? utf8[i++] : direct_byte(text::next_utf8(utf8, i));
    if (b < 0) return false;
    out += static_cast<char>(b);
  }
  return true;
}

}  // namespace

int byte_of(char32_t c) {
  const int b = from_unicode(c);
  if (b >= 0) return b;
  const char32_t lower = text::to_lower(c);
  return lower == c ? -1 : from_unicode(lower);
}

namespace {

// The first byte that holds(b) and shown[b] is c, else -1.
int byte_shown_as(char32_t c, const char32_t (&shown)[256], bool (*holds)(int b)) {
  for (int b = 0; b < 256; ++b)
    if (shown[b] == c && holds(b)) return b;
  return -1;
}

// The characters of a UTF-8 text in NFC, to TCVN3 through byte(c, &lowered).
template <class Byte>
std::string convert(std::string_view utf8, char missing, Changes& changes, Byte byte) {
  if (std::string quick; direct(utf8, quick)) return quick;
  // Malformed bytes become U+FFFD first, so that NFC always has valid input.
  std::string clean;
  clean.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) text::append_utf8(clean, text::next_utf8(utf8, i));

  const std::string s = text::nfc(clean);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const char32_t c = text::next_utf8(s, i);
    int b = from_unicode(c);
    if (b < 0) b = byte(c);
    if (b < 0 && text::to_lower(c) != c && (b = from_unicode(text::to_lower(c))) >= 0)
      ++changes.lowered;
    if (b >= 0) {
      out += static_cast<char>(b);
    } else {
      ++changes.replaced;
      if (missing) out += missing;
    }
  }
  return out;
}

}  // namespace

std::string from_utf8(std::string_view utf8, char missing, size_t* replaced) {
  Changes changes;
  std::string out = convert(utf8, missing, changes, [](char32_t) { return -1; });
  if (replaced) *replaced += changes.replaced;
  return out;
}

std::string from_utf8(std::string_view utf8, const char32_t (&shown)[256], bool (*holds)(int b),
                      char missing, Changes& changes) {
  return convert(utf8, missing, changes,
                 [&](char32_t c) { return byte_shown_as(c, shown, holds); });
}

std::string to_utf8(std::string_view tcvn, const char32_t (&shown)[256]) {
  std::string out;
  out.reserve(tcvn.size() * 2);
  for (const char ch : tcvn) text::append_utf8(out, shown[static_cast<unsigned char>(ch)]);
  return out;
}

}  // namespace tcvn3
