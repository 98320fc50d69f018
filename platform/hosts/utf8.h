// UTF-8 encoding and decoding for the text hosts and scripts.
#pragma once

#include <string>
#include <string_view>

namespace pc {

void append_utf8(std::string& out, char32_t c);

// Decodes the next character at s[i] and advances i; a malformed byte
// gives U+FFFD and advances by one.
char32_t next_utf8(std::string_view s, size_t& i);

}  // namespace pc
