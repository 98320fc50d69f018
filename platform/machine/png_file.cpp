// Screenshots as PNG files, through libpng.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/machine/render.h"

namespace pc {

bool write_png(const std::string& path, const Frame& f) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, which then returns nonzero, so later
  // failures share this clean-up. The null tests come first because the jump buffer lives inside
  // `png`.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return false;
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), 8,
               f.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t n = f.alpha ? 4 : 3;
  std::vector<uint8_t> row(size_t(f.width) * n);
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      const uint32_t p = f.pixels[size_t(y) * f.width + x];
      // PNG wants red first, whatever the machine's byte order, so the shifts pick the components:
      // 0x00AA5500 is stored as AA 55 00.
      row[x * n] = uint8_t(p >> 16);
      row[x * n + 1] = uint8_t(p >> 8);
      row[x * n + 2] = uint8_t(p);
      if (f.alpha) row[x * n + 3] = uint8_t(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what stdio still buffers, so a full disk may show only here.
  return std::fclose(fp) == 0;
}

}  // namespace pc
