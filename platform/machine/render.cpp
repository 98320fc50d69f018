/*
 * Turns the adapter's state into something to look at, without changing the machine. render_frame
 * picks the graphics or text path by the current mode and fills a Frame with RGB pixels, while
 * dump_screen returns the raw indices or cells behind them. Both graphics paths start at the
 * display offset, step by bytes_per_line and treat anything past the end of VRAM as index 0.
 * text_lines reads the text cells whatever the mode is.
 */
#include "platform/machine/render.h"

#include <cstdio>
#include <cstring>

#include "base/utf8.h"

namespace pc {

const std::array<uint32_t, 16>& text_colours() {
  static const std::array<uint32_t, 16> c = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return c;
}

namespace {
// Repeating the top two bits at the bottom makes the range reach both ends: 63 becomes 252 | 3 =
// 255, and 0 stays 0.
uint32_t widen(uint8_t v) {
  return uint32_t((v << 2) | (v >> 4)) & 0xFF;
}
}  // namespace

std::array<uint32_t, 256> dac_colours(const Dac& d) {
  std::array<uint32_t, 256> lut;
  for (int i = 0; i < 256; ++i)
    lut[i] = widen(d.rgb[i * 3]) << 16 | widen(d.rgb[i * 3 + 1]) << 8 | widen(d.rgb[i * 3 + 2]);
  return lut;
}

namespace {

void render_graphics(const Machine& m, Frame& out) {
  const Video& v = m.video;
  const std::array<uint32_t, 256> lut = dac_colours(m.dac);
  out.width = v.width;
  out.height = v.height;
  out.pixels.resize(size_t(out.width) * out.height);
  uint32_t* dst = out.pixels.data();
  const uint8_t* vram = v.vram.data();
  uint32_t row = v.display_offset();
  for (int y = 0; y < out.height; ++y, row += v.bytes_per_line) {
    // The whole row is checked once so that the usual loop needs no test per pixel. A 640-pixel
    // row at offset 1048000 has 576 bytes left in VRAM, so its last 64 pixels take colour 0.
    if (row + out.width <= Video::kVramBytes) {
      const uint8_t* src = vram + row;
      for (int x = 0; x < out.width; ++x) *dst++ = lut[src[x]];
    } else {
      for (int x = 0; x < out.width; ++x) {
        const uint32_t a = row + x;
        *dst++ = a < Video::kVramBytes ? lut[vram[a]] : lut[0];
      }
    }
  }
}

void render_text(const Machine& m, Frame& out) {
  const Video& v = m.video;
  const auto& colours = text_colours();
  out.width = 640;
  out.height = 400;
  out.pixels.resize(640 * 400);
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      const uint8_t ch = v.text[(row * 80 + col) * 2];
      const uint8_t at = v.text[(row * 80 + col) * 2 + 1];
      // Low nibble foreground, high nibble background: 0x1F is white on blue. Bit 7 selects a
      // bright background and does not blink.
      const uint32_t fg = colours[at & 15], bg = colours[at >> 4];
      // Bit 5 of the start row hides the cursor, and so does a start below the end row.
      const bool cursor_here = row == v.cursor_row && col == v.cursor_col &&
                               !(v.cursor_start & 0x20) && v.cursor_start <= v.cursor_end;
      for (int y = 0; y < 16; ++y) {
        // Glyphs lie 32 bytes apart but only the first 16 rows are drawn; code 65 starts at byte
        // 2080.
        uint8_t bits = v.chargen[ch * 32 + y];
        if (cursor_here && y >= v.cursor_start && y <= v.cursor_end) bits = 0xFF;
        uint32_t* dst = &out.pixels[size_t(row * 16 + y) * 640 + col * 8];
        for (int x = 0; x < 8; ++x) dst[x] = (bits & (0x80 >> x)) ? fg : bg;
      }
    }
}
}  // namespace

void render_frame(const Machine& m, Frame& out) {
  if (m.video.graphics())
    render_graphics(m, out);
  else
    render_text(m, out);
}

std::vector<uint8_t> dump_screen(const Machine& m) {
  const Video& v = m.video;
  if (!v.graphics()) return {v.text.begin(), v.text.begin() + Video::kTextBytes};
  // Indices are stored without the DAC, width bytes per row, so any padding in bytes_per_line is
  // left out.
  std::vector<uint8_t> out(size_t(v.width) * v.height);
  uint32_t row = v.display_offset();
  for (int y = 0; y < v.height; ++y, row += v.bytes_per_line) {
    uint8_t* dst = &out[size_t(y) * v.width];
    if (row + v.width <= Video::kVramBytes) {
      std::memcpy(dst, &v.vram[row], v.width);
      continue;
    }
    for (int x = 0; x < v.width; ++x) {
      const uint32_t a = row + x;
      dst[x] = a < Video::kVramBytes ? v.vram[a] : 0;
    }
  }
  return out;
}

// `row` and `col` are not checked; callers stay within 25 x 80.
char32_t cell_char(const Machine& m, int row, int col) {
  const uint8_t ch = m.video.text[(row * 80 + col) * 2];
  return m.video.unicode[ch] ? m.video.unicode[ch] : U' ';
}

std::string text_lines(const Machine& m) {
  std::string out;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) text::append_utf8(out, cell_char(m, row, col));
    out += '\n';
  }
  return out;
}

}  // namespace pc
