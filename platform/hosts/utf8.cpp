/*
 * Converts between code points and UTF-8 bytes, one character a call; the reader moves the
 * caller's index past what it used, so a loop needs only i < s.size() before each call.
 */
#include "platform/hosts/utf8.h"

namespace pc {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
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
  // The lead byte's high bits tell how many bytes follow: 0xE2 >> 4 is 14, so two. A stray
  // continuation byte matches none.
  int extra = c0 < 0x80 ? 0 : (c0 >> 5) == 6 ? 1 : (c0 >> 4) == 14 ? 2 : (c0 >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return U'\uFFFD';
  }
  char32_t c = extra == 0 ? c0 : c0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned cx = b(i + k);
    if ((cx & 0xC0) != 0x80) {
      ++i;
      return U'\uFFFD';
    }
    c = (c << 6) | (cx & 0x3F);
  }
  i += size_t(extra) + 1;
  return c;
}

}  // namespace pc
