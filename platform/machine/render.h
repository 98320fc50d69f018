// The visible screen as RGB pixels, shared by the window and the dumps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace pc {

struct Frame {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
  bool alpha = false;            // pixels are 0xAARRGGBB
};

// Graphics: width x height from the display start through the DAC, with
// 8-bit components (v << 2) | (v >> 4). Text: 640 x 400 from the cells, the
// character generator and the 16 text colours, bright backgrounds.
void render_frame(const Machine& m, Frame& out);

// The 256 DAC entries as render_frame shows them.
std::array<uint32_t, 256> dac_colours(const Dac& d);

// The 16 text colours, BIOS order.
const std::array<uint32_t, 16>& text_colours();

bool write_png(const std::string& path, const Frame& f);

// Dumps of the headless host.
std::vector<uint8_t> dump_screen(const Machine& m);  // indices or cells
std::string text_lines(const Machine& m);            // 25 lines of UTF-8

// The character the glyph of text cell (row, col) draws; a space for none.
char32_t cell_char(const Machine& m, int row, int col);

}  // namespace pc
