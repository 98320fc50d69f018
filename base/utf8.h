// UTF-8 encoding and strict decoding.
#pragma once

#include <string>
#include <string_view>

namespace text {

void append_utf8(std::string& out, char32_t c);

// Decodes the next character at s[i] and advances i. A malformed sequence
// (a stray byte, an overlong form, a surrogate, a value past U+10FFFF or a
// cut-off tail) gives U+FFFD and advances by one byte.
char32_t next_utf8(std::string_view s, size_t& i);

}  // namespace text
