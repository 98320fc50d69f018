// The two Unicode services the text conversions need, from a well-kept
// library: utf8proc natively, the browser's own in a web page.
#pragma once

#include <string>
#include <string_view>

namespace text {

// `utf8` (valid UTF-8) in Normalization Form C.
std::string nfc(std::string_view utf8);

// The small letter of c, or c itself.
char32_t to_lower(char32_t c);

}  // namespace text
