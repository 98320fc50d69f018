// Screenshots and their file names, for every build (the GIF capture needs
// giflib, which the web build lacks).
#include <cstdio>
#include <filesystem>

#include "platform/hosts/gif_capture.h"

namespace pc {

Frame scale_frame(const Frame& f, int n) {
  if (n <= 1) return f;
  Frame out;
  out.width = f.width * n;
  out.height = f.height * n;
  out.pixels.resize(size_t(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const uint32_t* src = &f.pixels[size_t(y / n) * f.width];
    uint32_t* dst = &out.pixels[size_t(y) * out.width];
    for (int x = 0; x < out.width; ++x) dst[x] = src[x / n];
  }
  return out;
}

bool write_screenshot(const Machine& m, const std::string& path, int scale) {
  Frame f;
  render_frame(m, f);
  return write_png(path, scale_frame(f, scale));
}

std::string unused_name(const std::string& name, const char* ext, int& number) {
  std::error_code ec;
  for (;;) {
    char tail[32];
    std::snprintf(tail, sizeof tail, "-%04d.%s", ++number, ext);
    const std::string path = name + tail;
    if (!std::filesystem::exists(path, ec)) return path;
  }
}

}  // namespace pc
