// Video BIOS (int 10h) with its VESA BIOS Extension, and the window function.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/machine/machine.h"
#include "rom_glyphs.h"

namespace pc {

namespace {

struct ModeSpec {
  uint16_t number, width, height;
};
// The 256-colour modes the adapter lists.
constexpr ModeSpec kModes[] = {{0x101, 640, 480}, {0x103, 800, 600}, {0x105, 1024, 768}};

const ModeSpec* find_mode(uint16_t number) {
  for (const ModeSpec& s : kModes)
    if (s.number == number) return &s;
  return nullptr;
}

// ROM layout at segment C000h.
constexpr uint16_t kRomOem = 0x0000;
constexpr uint16_t kRomModes = 0x0040;

struct GlyphMap {
  const uint8_t* glyphs;
  const char32_t* unicode;
};
std::vector<GlyphMap>& glyph_maps() {
  static std::vector<GlyphMap> maps;
  return maps;
}

void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  put16(p, uint16_t(v));
  put16(p + 2, uint16_t(v >> 16));
}

void write_rom(Video& v) {
  const char oem[] = "Virtual PC VBE";
  std::memcpy(v.rom.data() + kRomOem, oem, sizeof oem);
  uint8_t* list = v.rom.data() + kRomModes;
  for (const ModeSpec& s : kModes) {
    put16(list, s.number);
    list += 2;
  }
  put16(list, 0xFFFF);
}

void load_rom_font(Video& v) {
  for (int c = 0; c < 256; ++c) {
    std::memcpy(&v.chargen[c * 32], &cp437_glyphs[c * 16], 16);
    v.unicode[c] = cp437_unicode[c];
  }
}

void vbe_info(Machine& m, Regs& r) {
  auto* b = static_cast<uint8_t*>(r.es_ptr);
  if (!b) {
    r.ax = 0x014F;
    return;
  }
  std::memset(b, 0, 256);
  std::memcpy(b, "VESA", 4);
  put16(b + 4, 0x0102);
  put32(b + 6, far_address(0xC000, kRomOem));
  put32(b + 10, 0);
  put32(b + 14, far_address(0xC000, kRomModes));
  put16(b + 18, uint16_t(Video::kVramBytes / Video::kWindowBytes));
  write_rom(m.video);
  r.ax = 0x004F;
}

void vbe_mode_info(Regs& r) {
  auto* b = static_cast<uint8_t*>(r.es_ptr);
  const ModeSpec* s = find_mode(r.cx & 0x1FF);
  if (!b || !s) {
    r.ax = 0x014F;
    return;
  }
  std::memset(b, 0, 256);
  put16(b + 0, 0x009B);  // supported, colour, graphics, windowed
  b[2] = 0x07;           // window A: present, readable, writable
  b[3] = 0x07;           // window B likewise
  put16(b + 4, 64);      // granularity, KB
  put16(b + 6, 64);      // window size, KB
  put16(b + 8, 0xA000);
  put16(b + 10, 0xA000);
  put32(b + 12, kWindowFunction);
  put16(b + 16, s->width);
  put16(b + 18, s->width);
  put16(b + 20, s->height);
  b[22] = 8;
  b[23] = 16;
  b[24] = 1;  // planes
  b[25] = 8;  // bits per pixel
  b[26] = 1;  // banks
  b[27] = 4;  // packed pixel
  b[28] = 0;
  b[29] = uint8_t(Video::kVramBytes / (uint32_t(s->width) * s->height) - 1);
  b[30] = 1;
  r.ax = 0x004F;
}

void set_cursor_shape(Video& v, uint8_t start, uint8_t end) {
  v.cursor_start = start;
  v.cursor_end = end;
}

}  // namespace

void register_glyph_map(const uint8_t* glyphs, const char32_t* unicode) {
  for (GlyphMap& g : glyph_maps())
    if (g.glyphs == glyphs) {
      g.unicode = unicode;
      return;
    }
  glyph_maps().push_back({glyphs, unicode});
}

void video_set_mode(Machine& m, uint16_t mode, bool clear) {
  Video& v = m.video;
  if (mode == Video::kTextMode) {
    v.mode = mode;
    v.width = 80;
    v.height = 25;
    v.bytes_per_line = 160;
    if (clear)
      for (uint32_t i = 0; i < 0x8000; i += 2) {
        v.text[i] = ' ';
        v.text[i + 1] = 0x07;
      }
    load_rom_font(v);
    set_cursor_shape(v, 13, 14);
    v.cursor_row = v.cursor_col = 0;
  } else {
    const ModeSpec* s = find_mode(mode);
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
  dac_reset(m.dac);
}

// The window function of the mode info block: VBE 4F05h without the BIOS.
void vbe_window_function(Machine& m, Regs& r) {
  const int w = r.bl() & 1;
  if (r.bh() == 0) {
    m.video.window_pos[w] = r.dx;
  } else {
    r.dx = uint16_t(m.video.window_pos[w]);
  }
  r.ax = 0x004F;
}

void video_bios(Machine& m, Regs& r) {
  Video& v = m.video;
  if (r.ah() == 0x4F) {
    switch (r.al()) {
      case 0x00:
        vbe_info(m, r);
        return;
      case 0x01:
        vbe_mode_info(r);
        return;
      case 0x02: {
        const uint16_t mode = r.bx & 0x1FF;
        if (mode == Video::kTextMode || find_mode(mode)) {
          video_set_mode(m, mode, !(r.bx & 0x8000));
          r.ax = 0x004F;
        } else {
          r.ax = 0x014F;
        }
        return;
      }
      case 0x03:
        r.bx = v.mode;
        r.ax = 0x004F;
        return;
      case 0x04:  // save/restore state: nothing kept beyond the machine itself
        r.bx = 1;
        r.ax = 0x004F;
        return;
      case 0x05:
        vbe_window_function(m, r);
        return;
      case 0x06:
        if (r.bl() == 0 && v.graphics() && r.cx >= v.width) v.bytes_per_line = r.cx;
        r.bx = v.bytes_per_line;
        r.cx = v.bytes_per_line;
        r.dx = uint16_t(Video::kVramBytes / std::max<uint16_t>(v.bytes_per_line, 1));
        r.ax = 0x004F;
        return;
      case 0x07:
        if ((r.bl() & 0x7F) == 0) {
          v.start_x = r.cx;
          v.start_y = r.dx;
        } else {
          r.bx = 0;
          r.cx = v.start_x;
          r.dx = v.start_y;
        }
        r.ax = 0x004F;
        return;
      default:
        r.ax = 0x014F;
        return;
    }
  }
  switch (r.ah()) {
    case 0x00:  // set mode; bit 7 of AL keeps memory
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
        const unsigned rows = std::min<unsigned>(r.bh(), 32);
        // A registered table (or a slice of one) brings its Unicode map.
        const char32_t* map = nullptr;
        for (const auto& g : glyph_maps())
          if (rows && src >= g.glyphs && src < g.glyphs + 256 * rows &&
              (src - g.glyphs) % rows == 0)
            map = g.unicode + (src - g.glyphs) / rows;
        for (unsigned i = 0; i < r.cx; ++i) {
          const unsigned code = r.dx + i;
          if (code > 255) break;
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
