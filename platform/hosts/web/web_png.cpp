// Screenshots as PNG files in a page, through the browser's own encoder.
#include <emscripten.h>

#include <vector>

#include "platform/hosts/web/web_host.h"

namespace {

// clang-format off
EM_JS(int, page_write_png, (const char* path, const uint8_t* rgba, int w, int h), {
  try {
    const c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    const g = c.getContext("2d");
    g.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + w * h * 4)), w, h), 0, 0);
    const b = atob(c.toDataURL("image/png").split(",")[1]);
    const bytes = new Uint8Array(b.length);
    for (let i = 0; i < b.length; ++i) bytes[i] = b.charCodeAt(i);
    FS.writeFile(UTF8ToString(path), bytes);
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

}  // namespace

namespace pc {

bool write_png(const std::string& path, const Frame& f) {
  std::vector<uint8_t> rgba;
  frame_rgba(f, rgba);
  return page_write_png(path.c_str(), rgba.data(), f.width, f.height) != 0;
}

}  // namespace pc
