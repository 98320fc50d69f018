// Screen regions to and from files: box files (rows of the rectangle) and
// bank files (whole 64 KB banks).
#include <cstdio>

#include "svga/vbe_svga.h"

namespace {

struct Box {
  int16_t x1, y1, x2, y2;
  bool empty() const { return x2 < x1 || y2 < y1; }
  size_t width() const { return size_t(x2 - x1 + 1); }
};

Box clamp(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > getmaxx) x2 = getmaxx;
  if (y2 > getmaxy) y2 = getmaxy;
  return {x1, y1, x2, y2};
}

// A scan line that crosses a 64 KB bank end cannot be reached through one
// window pointer (rows 102, 204, 307 and 409 at 640 bytes a line).
bool straddles(int16_t y) {
  const uint32_t start = uint32_t(y) * uint32_t(uint16_t(bytesperline));
  return (start >> 16) != ((start + uint16_t(bytesperline) - 1) >> 16);
}

void write_rows(const Box& b, FILE* f) {
  for (int16_t y = b.y1; y <= b.y2; ++y) {
    if (straddles(y)) {
      for (int16_t x = b.x1; x <= b.x2; ++x) std::fputc(uint8_t(Getpixel(x, y)), f);
    } else {
      std::fwrite(Getpointer640x480x256(b.x1, y), 1, b.width(), f);
    }
    if (y == INT16_MAX) break;
  }
}

// Stops at the end of the file: what is not in it stays on the screen.
void read_rows(const Box& b, FILE* f) {
  for (int16_t y = b.y1; y <= b.y2; ++y) {
    if (straddles(y)) {
      for (int16_t x = b.x1; x <= b.x2; ++x) {
        const int c = std::fgetc(f);
        if (c == EOF) return;
        Putpixel(x, y, c, 0);
      }
    } else if (std::fread(Getpointer640x480x256(b.x1, y), 1, b.width(), f) < b.width()) {
      return;
    }
    if (y == INT16_MAX) break;
  }
}

// The banks from the one holding (x, y) to the one holding (X, Y), left in
// window A one after the other.
template <class Transfer>
void each_bank(const RECT& r, Transfer transfer) {
  Getpixel(r.X, r.Y);
  const int32_t last = CurrentBank;
  Getpixel(r.x, r.y);
  const int32_t first = CurrentBank;
  for (int32_t bank = first; bank <= last; ++bank) {
    if (!transfer(pc::MK_FP(0xA000, 0))) return;
    nextbank();
  }
}

}  // namespace

void getbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* str) {
  const Box b = clamp(x1, y1, x2, y2);
  if (b.empty()) return;
  FILE* f = std::fopen(str, "wb");
  if (!f) return;
  pc::charge_file_transfer();
  write_rows(b, f);
  std::fclose(f);
}

void getbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FILE* f) {
  const Box b = clamp(x1, y1, x2, y2);
  if (b.empty() || !f) return;
  pc::charge_file_transfer();
  write_rows(b, f);
  std::fclose(f);
}

void putbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* str) {
  const Box b = clamp(x1, y1, x2, y2);
  if (b.empty()) return;
  FILE* f = std::fopen(str, "rb");
  if (!f) return;
  pc::charge_file_transfer();
  read_rows(b, f);
  std::fclose(f);
}

void putbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FILE* f) {
  const Box b = clamp(x1, y1, x2, y2);
  if (!f) return;
  if (!b.empty()) {
    pc::charge_file_transfer();
    read_rows(b, f);
  }
  std::fclose(f);
}

VIDEOF::~VIDEOF() {
  std::remove(str.c_str());
}

void VIDEOF::videof(int16_t TYPE) {
  if (TYPE != 0) type = TYPE;
  if (type == 0 || type == -1) {
    getbox(x, y, X, Y, str.c_str());
  } else if (type >= -6 && type <= -2) {
    putbox(x, y, X, Y, str.c_str());
  } else if (type == 1) {
    FILE* f = std::fopen(str.c_str(), "wb");
    if (!f) return;
    pc::charge_file_transfer();
    each_bank(*this, [f](uint8_t* window) {
      std::fwrite(window, 1, 0x10000, f);
      return true;
    });
    std::fclose(f);
  } else {
    FILE* f = std::fopen(str.c_str(), "rb");
    if (!f) return;
    pc::charge_file_transfer();
    each_bank(*this, [f](uint8_t* window) { return std::fread(window, 1, 0x10000, f) == 0x10000; });
    std::fclose(f);
  }
}

void VIDEOF::videof(int16_t a, int16_t b, int16_t TYPE) {
  moveto(a, b, uint8_t(0));
  videof(TYPE);
}
