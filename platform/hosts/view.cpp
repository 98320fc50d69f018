/*
 * Works out where a w x h frame lands in a larger or smaller output, maps points back to the
 * frame, and draws pixels there. The rectangle from place_screen is what the other functions take
 * as `r`. Frame row and column come from output position by the same truncating division
 * throughout, so a partial redraw through rows_shown matches a full one.
 */
#include "platform/hosts/view.h"

#include <algorithm>
#include <cstring>

namespace pc {

int fit_scale(int w, int h, int avail_w, int avail_h) {
  if (w <= 0 || h <= 0) return 1;
  return std::max(1, std::min(avail_w / w, avail_h / h));
}

ViewRect place_screen(int w, int h, int out_w, int out_h) {
  ViewRect r;
  if (w <= 0 || h <= 0 || out_w <= 0 || out_h <= 0) return r;
  if (w <= out_w && h <= out_h) {
    const int s = fit_scale(w, h, out_w, out_h);
    r.w = w * s;
    r.h = h * s;
  } else if (int64_t(out_w) * h <= int64_t(out_h) * w) {
    // Width is the tighter limit: 640 x 480 in 320 x 400 becomes 320 x 240, with y = 80.
    r.w = out_w;
    r.h = std::max(1, int(int64_t(h) * out_w / w));
  } else {
    r.h = out_h;
    r.w = std::max(1, int(int64_t(w) * out_h / h));
  }
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

void screen_point(const ViewRect& r, int w, int h, int x, int y, int& sx, int& sy) {
  // floor division, so points left of or above the frame clamp to 0
  auto to_screen = [](int p, int origin, int shown, int size) {
    if (shown <= 0) return 0;
    const int64_t d = int64_t(p - origin) * size;
    const int64_t q = d >= 0 ? d / shown : -((-d + shown - 1) / shown);
    // A point past the right or bottom edge gives the last pixel, size - 1.
    return int(std::clamp<int64_t>(q, 0, size - 1));
  };
  sx = to_screen(x, r.x, r.w, w);
  sy = to_screen(y, r.y, r.h, h);
}

ViewRect rows_shown(const ViewRect& r, int h, int first, int last) {
  if (h <= 0) return {r.x, r.y, r.w, 0};
  first = std::clamp(first, 0, h);
  // The lower bound first - 1 makes a reversed range empty, and the upper one keeps last + 1 from
  // overflowing for INT32_MAX.
  last = std::clamp(last, first - 1, h - 1);
  // Output row y shows frame row y * h / r.h.
  auto top = [&](int row) { return int((int64_t(row) * r.h + h - 1) / h); };
  // Rounds up to the first output row showing `row`: with h = 200 and r.h = 300, row 1 starts at
  // 2. Adjacent ranges therefore meet without gap or overlap.
  const int y0 = top(first), y1 = top(last + 1);
  return {r.x, r.y + y0, r.w, y1 - y0};
}

void scale_pixels(const uint32_t* src, int w, int h, const ViewRect& r, uint32_t* dst, int pitch,
                  int first, int last) {
  if (w <= 0 || h <= 0 || r.w <= 0 || r.h <= 0) return;
  const ViewRect band = rows_shown(r, h, first, last);
  const size_t row_bytes = size_t(r.w) * sizeof(uint32_t);
  std::vector<int> xmap;
  const int k = r.w % w == 0 ? r.w / w : 0;  // a whole scale across
  if (!k) {
    xmap.resize(r.w);
    for (int x = 0; x < r.w; ++x) xmap[x] = int(int64_t(x) * w / r.w);
  }
  int prev_sy = -1;
  const uint32_t* prev = nullptr;
  // y counts from the top of `r`, not of the band, so sy doesn't depend on which rows are asked
  // for.
  for (int y = band.y - r.y; y < band.y - r.y + band.h; ++y) {
    uint32_t* d = dst + size_t(r.y + y) * pitch + r.x;
    const int sy = int(int64_t(y) * h / r.h);
    // Enlarging repeats frame rows; the output row just drawn is copied instead of being scaled
    // again.
    if (sy == prev_sy) {
      std::memcpy(d, prev, row_bytes);
      continue;
    }
    const uint32_t* s = src + size_t(sy) * w;
    if (k == 1) {
      std::memcpy(d, s, row_bytes);
    } else if (k == 2) {
      for (int x = 0; x < w; ++x) {
        // The multiplication puts the pixel in both halves of the word, so byte order doesn't
        // matter.
        const uint64_t pair = uint64_t(s[x]) * 0x100000001u;
        std::memcpy(d + 2 * x, &pair, sizeof pair);
      }
    } else if (k) {
      for (int x = 0; x < w; ++x)
        for (int i = 0; i < k; ++i) d[x * k + i] = s[x];
    } else {
      for (int x = 0; x < r.w; ++x) d[x] = s[xmap[x]];
    }
    prev_sy = sy;
    prev = d;
  }
}

void draw_indexed(const uint8_t* indices, int w, const std::array<uint32_t, 256>& lut,
                  const ViewRect& r, const ViewRect& a, uint32_t* dst, int pitch) {
  // Needs a whole scale across; k serves for the height too, and r.h is not read.
  if (w <= 0 || r.w % w != 0 || a.w <= 0) return;
  // Copies: the stores below may alias anything an int reference reaches.
  const int k = r.w / w, n = a.w, y0 = a.y, y1 = a.y + a.h;
  const size_t row_bytes = size_t(n) * k * sizeof(uint32_t);
  for (int y = y0; y < y1; ++y) {
    const uint8_t* s = indices + size_t(y) * w + a.x;
    uint32_t* d = dst + size_t(r.y + y * k) * pitch + r.x + a.x * k;
    if (k == 1) {
      for (int x = 0; x < n; ++x) d[x] = lut[s[x]];
      continue;
    }
    if (k == 2) {
      // Both rows at once, rather than copying the first.
      uint32_t* e = d + pitch;
      for (int x = 0; x < n; ++x) {
        const uint32_t c = lut[s[x]];
        d[2 * x] = d[2 * x + 1] = e[2 * x] = e[2 * x + 1] = c;
      }
      continue;
    }
    for (int x = 0; x < n; ++x)
      for (int i = 0; i < k; ++i) d[x * k + i] = lut[s[x]];
    // Copies only the area's width, leaving pixels beside it alone.
    for (int i = 1; i < k; ++i) std::memcpy(d + size_t(i) * pitch, d, row_bytes);
  }
}

}  // namespace pc
