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

// Composes the character just typed at str[pos] with what precedes it (doubled letters, w,
// tone keys f s r x j z). Returns 1 when the string became one character shorter, else 0.
int16_t vd_replacefont(char* str, int16_t pos);
