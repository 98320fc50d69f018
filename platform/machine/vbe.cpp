// VESA BIOS Extension (int 10h AH = 4Fh) and its window function.
#include "platform/machine/vbe.h"

#include <algorithm>
#include <cstring>

namespace pc {

namespace {

// The 256-colour modes the adapter lists.
constexpr VbeMode kModes[] = {{0x101, 640, 480}, {0x103, 800, 600}, {0x105, 1024, 768}};

// ROM layout at segment C000h.
constexpr uint16_t kRomOem = 0x0000;
constexpr uint16_t kRomModes = 0x0040;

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
  for (const VbeMode& s : kModes) {
    put16(list, s.number);
    list += 2;
  }
  put16(list, 0xFFFF);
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
  const VbeMode* s = find_mode(r.cx & 0x1FF);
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

}  // namespace

const VbeMode* find_mode(uint16_t number) {
  for (const VbeMode& s : kModes)
    if (s.number == number) return &s;
  return nullptr;
}

// The window function of the mode info block: VBE 4F05h without the BIOS.
void vbe_window_function(Machine& m, Regs& r) {
  const int w = r.bl() & 1;
  if (r.bh() == 0) {
    if (w == 0 && m.video.window_pos[0] != r.dx) m.video.held_bank = -1;
    m.video.window_pos[w] = r.dx;
  } else {
    r.dx = uint16_t(m.video.window_pos[w]);
  }
  r.ax = 0x004F;
}

void vbe_bios(Machine& m, Regs& r) {
  Video& v = m.video;
  switch (r.al()) {
    case 0x00:
      vbe_info(m, r);
      return;
    case 0x01:
      vbe_mode_info(r);
      return;
    case 0x02:
      r.ax = video_set_mode(m, r.bx & 0x1FF, !(r.bx & 0x8000)) ? 0x004F : 0x014F;
      return;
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

}  // namespace pc
