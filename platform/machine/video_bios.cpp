// Video BIOS (int 10h): modes, cursor, attribute palette and character
// generator; AH = 4Fh goes to the VESA BIOS Extension.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/vbe.h"
#include "rom_glyphs.h"

namespace pc {

namespace {

// Pairs a table of 256 glyphs with the character each code stands for. Both pointers are borrowed,
// so the arrays must stay alive for as long as character generator loads can happen.
struct GlyphMap {
  const uint8_t* glyphs;
  const char32_t* unicode;
};
std::vector<GlyphMap>& glyph_maps() {
  static std::vector<GlyphMap> maps;
  return maps;
}

// Each code owns a 32-byte slot in chargen while the ROM table packs 16 rows per code, so code 65
// is copied from byte 1040 to byte 2080.
void load_rom_font(Video& v) {
  for (int c = 0; c < 256; ++c) {
    std::memcpy(&v.chargen[c * 32], &cp437_glyphs[c * 16], 16);
    v.unicode[c] = cp437_unicode[c];
  }
}

void set_cursor_shape(Video& v, uint8_t start, uint8_t end) {
  v.cursor_start = start;
  v.cursor_end = end;
}

}  // namespace

void register_glyph_map(const uint8_t* glyphs, const char32_t* unicode) {
  for (GlyphMap& g : glyph_maps())
    if (g.glyphs == glyphs) {
      // Registering a table again replaces its map, so a table never has two entries.
      g.unicode = unicode;
      return;
    }
  glyph_maps().push_back({glyphs, unicode});
}

// An unknown mode returns false before anything is changed. With clear false the memory survives,
// but palette, window positions, display start and DAC are still reset.
bool video_set_mode(Machine& m, uint16_t mode, bool clear) {
  Video& v = m.video;
  const VbeMode* s = mode == Video::kTextMode ? nullptr : find_mode(mode);
  if (mode != Video::kTextMode && !s) return false;
  if (mode == Video::kTextMode) {
    v.mode = mode;
    v.width = 80;
    v.height = 25;
    v.bytes_per_line = 160;
    if (clear)
      for (uint32_t i = 0; i < 0x8000; i += 2) {
        // All 32 KB of text memory become grey blanks, not just the 4000 bytes on screen.
        v.text[i] = ' ';
        v.text[i + 1] = 0x07;
      }
    load_rom_font(v);
    set_cursor_shape(v, 13, 14);
    v.cursor_row = v.cursor_col = 0;
  } else {
    v.mode = s->number;
    v.width = s->width;
    v.height = s->height;
    v.bytes_per_line = s->width;
    if (clear) std::fill(v.vram.begin(), v.vram.end(), 0);
  }
  static constexpr uint8_t kAttr[17] = {0,    1,    2,    3,    4,    5,    0x14, 7, 0x38,
                                        0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0};
  std::copy(std::begin(kAttr), std::end(kAttr), v.attr_palette.begin());
  v.window_pos[0] = v.window_pos[1] = 0;
  v.start_x = v.start_y = 0;
  v.touched_banks = ~0u;
  v.held_bank = -1;
  dac_reset(m.dac);
  return true;
}

void video_bios(Machine& m, Regs& r) {
  Video& v = m.video;
  if (r.ah() == 0x4F) {
    vbe_bios(m, r);
    return;
  }
  switch (r.ah()) {
    case 0x00:  // set mode; bit 7 of AL keeps memory
      // Graphics mode numbers are ignored here; those modes are set through VBE function 02h.
      if ((r.al() & 0x7F) == Video::kTextMode)
        video_set_mode(m, Video::kTextMode, !(r.al() & 0x80));
      return;
    case 0x01:
      set_cursor_shape(v, r.cx >> 8, r.cx & 0xFF);
      return;
    case 0x02:
      v.cursor_row = r.dx >> 8;
      v.cursor_col = r.dx & 0xFF;
      return;
    case 0x03:
      r.cx = uint16_t((v.cursor_start << 8) | v.cursor_end);
      r.dx = uint16_t((v.cursor_row << 8) | v.cursor_col);
      return;
    case 0x0F:
      // Only the low byte of the mode fits in AL, so VBE mode 103h reads back as 03h.
      r.ax = uint16_t((v.graphics() ? 0 : 80) << 8 | (v.mode & 0xFF));
      r.bx &= 0x00FF;
      return;
    case 0x10:
      if (r.al() == 0x00 && r.bl() < 17) v.attr_palette[r.bl()] = r.bh();
      return;
    case 0x11:
      if (r.al() == 0x04 || r.al() == 0x14) {
        load_rom_font(v);
      } else if (r.al() == 0x10 || r.al() == 0x00) {
        // User glyphs: ES:BP table, CX count, DX first code, BH rows each.
        const auto* src = static_cast<const uint8_t*>(r.es_ptr);
        if (!src) return;
        // The cap is the slot size; more rows would run into the next code's glyph.
        const unsigned rows = std::min<unsigned>(r.bh(), 32);
        // A registered table (or a slice of one) brings its Unicode map.
        const char32_t* map = nullptr;
        // The map starts at the slice's first code: with 16 rows, a source 1040 bytes into a table
        // starts at entry 65. Testing rows first avoids a division by zero.
        for (const auto& g : glyph_maps())
          if (rows && src >= g.glyphs && src < g.glyphs + 256 * rows &&
              (src - g.glyphs) % rows == 0)
            map = g.unicode + (src - g.glyphs) / rows;
        for (unsigned i = 0; i < r.cx; ++i) {
          const unsigned code = r.dx + i;
          // DX = 250 with CX = 10 loads codes 250 to 255 and drops the rest.
          if (code > 255) break;
          // Clearing first keeps rows of a taller earlier font from showing below a shorter glyph.
          std::memset(&v.chargen[code * 32], 0, 32);
          std::memcpy(&v.chargen[code * 32], src + i * rows, rows);
          if (map) v.unicode[code] = map[i];
        }
      }
      return;
    default:
      return;
  }
}

}  // namespace pc
