/*
 * Draws pictures of palette indices from arrays or files, and saves screen areas back to files.
 * GETXEL writes the layout that LOADXEL reads, a width and a height followed by rows of one byte
 * per pixel, while inXEL writes the same kind of area as C source text. Arrays are drawn with a
 * transparent colour, but LOADXEL draws each pixel it reads. A file that cannot be opened makes
 * the call return without drawing or saving.
 */
#include "veko/xel.h"

#include <cstdio>
#include <vector>

#include "svga/vbe_svga.h"

namespace {
// The row width is a template parameter because it belongs to the array type; the height H must be
// passed in and must not exceed the rows in xel.
template <int W>
void draw(int16_t x, int16_t y, const unsigned char xel[][W], int H) {
  const unsigned char clear = xel[0][0];
  for (int i = 0; i < H; ++i)
    for (int j = 0; j < W; ++j)
      if (xel[i][j] != clear) putpixel(int16_t(x + j), int16_t(y + i), xel[i][j], 0);
}

// Low byte first whatever the machine's own order: bytes 64 and 1 give 320. Values from 32768 up
// turn negative, which LOADXEL rejects as a size.
bool read16(FILE* f, int16_t& v) {
  unsigned char b[2];
  if (std::fread(b, 1, 2, f) != 2) return false;
  v = int16_t(b[0] | (b[1] << 8));
  return true;
}

void write16(FILE* f, int16_t v) {
  const unsigned char b[2] = {uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF)};
  std::fwrite(b, 1, 2, f);
}
}  // namespace

void outXEL(int16_t x, int16_t y, const unsigned char xel[][32]) {
  draw<32>(x, y, xel, 32);
}

void outXEL35(int16_t x, int16_t y, const unsigned char xel[][35]) {
  draw<35>(x, y, xel, 35);
}

void outXEL132x92(int16_t x, int16_t y, const unsigned char xel[][92]) {
  draw<92>(x, y, xel, 132);
}

// Draws what the file holds, at most w x h pixels; a short file ends the picture early.
void LOADXEL(int16_t x, int16_t y, const char* filename) {
  FILE* f = std::fopen(filename, "rb");
  if (!f) return;
  int16_t w = 0, h = 0;
  if (read16(f, w) && read16(f, h) && w > 0 && h > 0) {
    std::vector<unsigned char> row(static_cast<size_t>(w));
    for (int32_t i = 0; i < h; ++i) {
      const size_t got = std::fread(row.data(), 1, row.size(), f);
      const int32_t py = y + i;
      for (size_t j = 0; j < got; ++j) {
        // Coordinates are summed in 32 bits, because 32760 + 10 would wrap to a negative int16_t.
        // Pixels past the limit are skipped but have been read, so the next row still starts at
        // the right byte.
        const int32_t px = x + int32_t(j);
        if (px <= INT16_MAX && py <= INT16_MAX) putpixel(int16_t(px), int16_t(py), row[j], 0);
      }
      if (got < row.size()) break;
    }
  }
  std::fclose(f);
}

void GETXEL(int16_t x, int16_t y, int16_t dX, int16_t dY, const char* filename) {
  FILE* f = std::fopen(filename, "wb");
  if (!f) return;
  write16(f, dX);
  write16(f, dY);
  // A zero or negative size leaves only the header in the file, and LOADXEL then draws nothing.
  for (int16_t i = 0; i < dY; ++i)
    for (int16_t j = 0; j < dX; ++j) std::fputc(int(getpixel(int16_t(x + j), int16_t(y + i))), f);
  std::fclose(f);
}

void inXEL(int16_t x, int16_t y, int16_t dX, int16_t dY, const char* filename) {
  FILE* f = std::fopen(filename, "w");
  if (!f) return;
  std::fprintf(f, "const unsigned char XEL[%d][%d]= // xel[%d][%d] \n{\n ", dY, dX, dY, dX);
  // The total tells the loop which value is last and takes no comma. It needs 32 bits, since 200 x
  // 200 is already 40000.
  const int32_t total = dX > 0 && dY > 0 ? int32_t(dX) * dY : 0;
  int32_t n = 0;
  for (int16_t i = 0; i < dY; ++i)
    for (int16_t j = 0; j < dX; ++j) {
      std::fprintf(f, "%d", int(getpixel(int16_t(x + j), int16_t(y + i))));
      ++n;
      if (n < total) std::fputc(',', f);
      // Lines break after 20 values counted across the whole picture, so they do not match its
      // rows.
      if (n % 20 == 0) std::fputc('\n', f);
    }
  std::fputs("\n};", f);
  std::fclose(f);
}
