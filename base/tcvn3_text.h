// Whole texts between UTF-8 and TCVN3.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tcvn3 {

// The TCVN3 byte of a character already in NFC, or -1. A toned capital, which
// TCVN3 lacks, gives its small letter.
int byte_of(char32_t c);

// UTF-8 to TCVN3. The text is put in NFC first, so decomposed accents join
// their letters. A character with no TCVN3 form becomes `missing` and is
// counted in `replaced`; with `missing` 0 it is dropped.
std::string from_utf8(std::string_view utf8, char missing = '?', size_t* replaced = nullptr);

// What a conversion to TCVN3 did besides taking characters as they are.
struct Changes {
  size_t replaced = 0;  // characters with no TCVN3 form
  size_t lowered = 0;   // toned capitals, which TCVN3 lacks, as small letters
};

// UTF-8 to TCVN3 as the other from_utf8, but a character that TCVN3 lacks and
// that a byte is drawn as in `shown` becomes that byte, the first of several:
// the way back of to_utf8. `holds(b)` tells the bytes the text may hold.
std::string from_utf8(std::string_view utf8, const char32_t (&shown)[256], bool (*holds)(int b),
                      char missing, Changes& changes);

// TCVN3 to UTF-8, each byte through `shown`, the character a byte is drawn as.
std::string to_utf8(std::string_view tcvn, const char32_t (&shown)[256]);

}  // namespace tcvn3
