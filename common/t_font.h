// T_FONT: Vietnamese collation, Telex-style composition and the text-mode glyph table.
// Every character is one TCVN3 byte.
#pragma once

#include <cstdint>

#include "text_glyphs.h"  // font, font_unicode

// Order value of c in the Vietnamese alphabetical order, 0 to 168; bytes outside the
// order (controls, 0x7F, non-letters above it) get 0 like the space.
int16_t VNord(char c);

// -1, 0 or 1 as a sorts before, equal to or after b.
int16_t VNstrcmp(const char* a, const char* b);

// The small ASCII letter a letter is written with, tone and marks left out (ộ gives o,
// Đ gives d); any other byte as it is, ASCII capitals made small.
char VNbase(char c);

// The rules vd_replacefont composes by.
enum class Telex : uint8_t {
  // A tone key goes to the nearest vowel before it in the word; only dd and DD give đ Đ.
  classic,
  // A tone key may come anywhere in the syllable and goes where the spelling rules put it
  // (hòa, thủy), and moves there again as letters follow; the same key again takes it off
  // and is typed, z takes it off; doubled letters and w match in either case (Dd gives Đ).
  modern,
};
extern Telex TELEX_RULES;  // classic unless a program sets it

// Composes the character just typed at str[pos] with what precedes it (doubled letters, w,
// tone keys f s r x j z). Returns 1 when the string became one character shorter, else 0.
int16_t vd_replacefont(char* str, int16_t pos);
