// The Unicode services the text conversions and the sorts need, from well-kept
// libraries: utf8proc and ICU natively, the browser's own in a web page.
#pragma once

#include <string>
#include <string_view>

namespace text {

// `utf8` (valid UTF-8) in Normalization Form C.
std::string nfc(std::string_view utf8);

// The small letter of c, or c itself.
char32_t to_lower(char32_t c);

// Below zero, zero or above as a sorts before, with or after b (valid UTF-8) in
// Vietnamese alphabetical order: base letters (a ă â b c d đ ...), then tones,
// then case. ICU's Vietnamese collator natively, Intl.Collator("vi") in a page.
int collate_vietnamese(std::string_view a, std::string_view b);

}  // namespace text
