// Builds one set of glyph tables from a unifont .hex file:
//   glyphgen <unifont.hex> rom|text|graphics <out.h> <out.cpp>
// Each table is a 256-entry byte-to-character map; the bitmaps are the unifont glyphs of
// those characters, 8 columns wide (wide glyphs are squeezed by OR-ing column pairs).
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/tcvn3.h"

namespace {

using Map = std::array<char32_t, 256>;
using Glyph = std::array<uint8_t, 16>;

// The PC's code page 437; the control bytes show their symbols and 0 is blank.
constexpr Map kCp437 = {
    U' ',      U'☺', U'☻',  U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○',  U'◙', U'♂', U'♀', U'♪', U'♫',
    U'☼',      U'►', U'◄',  U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑',  U'↓', U'→', U'←', U'∟', U'↔',
    U'▲',      U'▼', U' ',  U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',',
    U'-',      U'.', U'/',  U'0', U'1', U'2', U'3', U'4', U'5', U'6',  U'7', U'8', U'9', U':', U';',
    U'<',      U'=', U'>',  U'?', U'@', U'A', U'B', U'C', U'D', U'E',  U'F', U'G', U'H', U'I', U'J',
    U'K',      U'L', U'M',  U'N', U'O', U'P', U'Q', U'R', U'S', U'T',  U'U', U'V', U'W', U'X', U'Y',
    U'Z',      U'[', U'\\', U']', U'^', U'_', U'`', U'a', U'b', U'c',  U'd', U'e', U'f', U'g', U'h',
    U'i',      U'j', U'k',  U'l', U'm', U'n', U'o', U'p', U'q', U'r',  U's', U't', U'u', U'v', U'w',
    U'x',      U'y', U'z',  U'{', U'|', U'}', U'~', U'⌂', U'Ç', U'ü',  U'é', U'â', U'ä', U'à', U'å',
    U'ç',      U'ê', U'ë',  U'è', U'ï', U'î', U'ì', U'Ä', U'Å', U'É',  U'æ', U'Æ', U'ô', U'ö', U'ò',
    U'û',      U'ù', U'ÿ',  U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',  U'á', U'í', U'ó', U'ú', U'ñ',
    U'Ñ',      U'ª', U'º',  U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«',  U'»', U'░', U'▒', U'▓', U'│',
    U'┤',      U'╡', U'╢',  U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜',  U'╛', U'┐', U'└', U'┴', U'┬',
    U'├',      U'─', U'┼',  U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠',  U'═', U'╬', U'╧', U'╨', U'╤',
    U'╥',      U'╙', U'╘',  U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█',  U'▄', U'▌', U'▐', U'▀', U'α',
    U'ß',      U'Γ', U'π',  U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω',  U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡',      U'±', U'≥',  U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙',  U'·', U'√', U'ⁿ', U'²', U'■',
    U'\u00A0',
};

// Text-mode layout: PC glyphs with the TCVN3 letters at their codes; the double-line box
// pieces whose PC places hold letters move to 0x99-0xA0 and 0xAF.
Map text_layout() {
  Map m = kCp437;
  m[0x8B] = U'¢';
  m[0x8D] = U'¥';
  m[0x98] = U'◄';
  const char32_t moved[] = {U'╣', U'╗', U'╝', U'╚', U'╔', U'╩', U'╦', U'╠'};
  for (int i = 0; i < 8; ++i) m[0x99 + i] = moved[i];
  m[0xAF] = U'╬';
  for (const tcvn3::Letter& l : tcvn3::kLetters) m[l.code] = l.unicode;
  return m;
}

// Graphics layout: as the text layout but for two symbols.
Map graphics_layout() {
  Map m = text_layout();
  m[0x8B] = U'Ψ';
  m[0x8D] = U'°';
  return m;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool parse_glyph(const std::string& bits, Glyph& g) {
  const bool wide = bits.size() == 64;
  if (bits.size() != 32 && !wide) return false;
  const std::size_t per_row = wide ? 4 : 2;
  for (std::size_t r = 0; r < 16; ++r) {
    unsigned row = 0;
    for (std::size_t k = 0; k < per_row; ++k) {
      const int d = hex_digit(bits[r * per_row + k]);
      if (d < 0) return false;
      row = row << 4 | static_cast<unsigned>(d);
    }
    if (wide) {
      unsigned narrow = 0;
      for (int c = 0; c < 8; ++c)
        if (row & (3u << (14 - 2 * c))) narrow |= 0x80u >> c;
      row = narrow;
    }
    g[r] = static_cast<uint8_t>(row);
  }
  return true;
}

bool load_unifont(const char* path, std::map<char32_t, Glyph>& glyphs) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const char32_t code = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    if (code > 0xFFFF) continue;
    Glyph g{};
    if (parse_glyph(line.substr(colon + 1), g)) glyphs[code] = g;
  }
  return true;
}

struct Writer {
  const std::map<char32_t, Glyph>& glyphs;
  std::ostringstream out;
  bool ok = true;

  const Glyph& glyph(char32_t c) {
    static const Glyph blank{};
    const auto it = glyphs.find(c);
    if (it != glyphs.end()) return it->second;
    std::fprintf(stderr, "glyphgen: no glyph for U+%04X\n", static_cast<unsigned>(c));
    ok = false;
    return blank;
  }

  void bytes(const std::vector<uint8_t>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i % 16 == 0) out << "\n   ";
      char buf[8];
      std::snprintf(buf, sizeof buf, " 0x%02X,", v[i]);
      out << buf;
    }
    out << "\n};\n\n";
  }

  void map(const char* name, const Map& m) {
    out << "const char32_t " << name << "[256] = {";
    for (int i = 0; i < 256; ++i) {
      if (i % 8 == 0) out << "\n   ";
      char buf[16];
      std::snprintf(buf, sizeof buf, " 0x%04X,", static_cast<unsigned>(m[i]));
      out << buf;
    }
    out << "\n};\n\n";
  }

  // 16 rows, bit 7 leftmost.
  void table16(const char* name, const Map& m) {
    std::vector<uint8_t> v;
    for (char32_t c : m)
      for (uint8_t row : glyph(c)) v.push_back(row);
    out << "const uint8_t " << name << "[256 * 16] = {";
    bytes(v);
  }

  // 18 rows, bit 0 leftmost: the 16 rows between a blank top and bottom row.
  void table18(const char* name, const Map& m) {
    std::vector<uint8_t> v;
    for (char32_t c : m) {
      v.push_back(0);
      for (uint8_t row : glyph(c)) {
        uint8_t mirrored = 0;
        for (int b = 0; b < 8; ++b)
          if (row & (1 << b)) mirrored |= static_cast<uint8_t>(0x80 >> b);
        v.push_back(mirrored);
      }
      v.push_back(0);
    }
    out << "const uint8_t " << name << "[256 * 18] = {";
    bytes(v);
  }
};

constexpr const char* kPrologue = R"(// Generated by glyphgen from unifont; do not edit.
#pragma once

#include <cstdint>

// Each table has 256 glyphs; each map gives the character a byte's glyph draws.
)";

// The adapter's ROM font, for the platform.
constexpr const char* kRom = R"(
// Code page 437, 8x16, bit 7 leftmost: the adapter's own glyphs.
extern const uint8_t cp437_glyphs[256 * 16];
extern const char32_t cp437_unicode[256];
)";

// The graphics library's fonts.
constexpr const char* kGraphics = R"(
// Graphics text, 8x16, bit 7 leftmost, TCVN3 layout (Psi at 0x8B, degree at 0x8D).
extern const uint8_t font16[256 * 16];
extern const char32_t font16_unicode[256];

// Graphics text, 8x18, bit 0 leftmost, code page 437 layout.
extern const uint8_t font18[256 * 18];
extern const char32_t font18_unicode[256];
)";

// The text-mode font that the text toolkit loads.
constexpr const char* kText = R"(
// Text mode, 8x16, bit 7 leftmost, TCVN3 layout (cent at 0x8B, yen at 0x8D).
extern const uint8_t font[256 * 16];
extern const char32_t font_unicode[256];
)";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: glyphgen <unifont.hex> rom|text|graphics <out.h> <out.cpp>\n");
    return 1;
  }
  const std::string set = argv[2];
  if (set != "rom" && set != "text" && set != "graphics") {
    std::fprintf(stderr, "glyphgen: unknown set %s\n", argv[2]);
    return 1;
  }
  std::map<char32_t, Glyph> glyphs;
  if (!load_unifont(argv[1], glyphs)) {
    std::fprintf(stderr, "glyphgen: cannot read %s\n", argv[1]);
    return 1;
  }

  const std::string header = argv[3];
  Writer w{glyphs, {}};
  w.out << "// Generated by glyphgen from unifont; do not edit.\n#include \""
        << header.substr(header.find_last_of('/') + 1) << "\"\n\n";
  const char* decls = kRom;
  if (set == "rom") {
    w.table16("cp437_glyphs", kCp437);
    w.map("cp437_unicode", kCp437);
  } else if (set == "graphics") {
    const Map graphics = graphics_layout();
    w.table16("font16", graphics);
    w.map("font16_unicode", graphics);
    w.table18("font18", kCp437);
    w.map("font18_unicode", kCp437);
    decls = kGraphics;
  } else {
    const Map text = text_layout();
    w.table16("font", text);
    w.map("font_unicode", text);
    decls = kText;
  }
  if (!w.ok) return 1;

  std::ofstream h(argv[3]);
  std::ofstream cpp(argv[4]);
  h << kPrologue << decls;
  cpp << w.out.str();
  if (!h || !cpp) {
    std::fprintf(stderr, "glyphgen: cannot write output\n");
    return 1;
  }
  return 0;
}
