/*
 * Turns code points into one to four UTF-8 bytes and back. The decoder moves on by at least one
 * byte whatever it meets, so a loop over a text ends.
 */
#include "base/utf8.h"

namespace text {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+1EA1 takes this branch and gives E1 BA A1.
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

char32_t next_utf8(std::string_view s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c0 = b(i);
  int extra = -1;
  char32_t c = 0, least = 0;
  if (c0 < 0x80) {
    ++i;
    return c0;
  } else if (c0 >= 0xC2 && c0 <= 0xDF) {
    extra = 1, c = c0 & 0x1F, least = 0x80;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    extra = 2, c = c0 & 0x0F, least = 0x800;
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    extra = 3, c = c0 & 0x07, least = 0x10000;
  }
  // With extra = 2, three bytes must remain, the lead included.
  if (extra < 0 || s.size() - i <= size_t(extra)) {
    ++i;
    return U'\uFFFD';
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned cx = b(i + k);
    if ((cx & 0xC0) != 0x80) {
      // Only the lead is passed over, so the byte that broke the sequence is decoded afresh and
      // may start a character.
      ++i;
      return U'\uFFFD';
    }
    c = (c << 6) | (cx & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++i;
    return U'\uFFFD';
  }
  i += size_t(extra) + 1;
  return c;
}

}  // namespace text
