// The Unicode services the text conversions and the sorts need, from well-kept
// libraries: utf8proc and ICU natively, the browser's own in a web page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// `utf8` (valid UTF-8) in Normalization Form C.
std::string nfc(std::string_view utf8);

// The small letter of c, or c itself.
char32_t to_lower(char32_t c);

// Each text's place in Vietnamese alphabetical order, 0 for the first, equal texts
// equal: base letters (a ă â b c d đ ...), then tones, then case. The texts are
// valid UTF-8. ICU's Vietnamese collator natively, Intl.Collator("vi") in a page.
std::vector<int32_t> vietnamese_ranks(const std::vector<std::string>& texts);

}  // namespace text
