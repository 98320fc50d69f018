/*
 * Fits a picture into an output area, copies its pixels there at that scale, and works out which
 * of its rows have changed. place_screen yields the rectangle that the mapping and copying
 * functions work from; rows_shown and scale_pixels must agree on which picture row an output row
 * shows, or a partial redraw would leave stale rows. ScreenWatch keeps a copy of what it last saw
 * and updates it while comparing, so a difference is reported by one call and not again by the
 * next.
 */
#include "platform/hosts/sdl/sdl_view.h"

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
  // A picture that fits grows by whole factors only: 640x400 in 1400x900 gets min(2, 2) = 2, so
  // 1280x800 at (60, 50). One that does not fit shrinks to the tighter side: in 320x300 it becomes
  // 320x200 at (0, 50).
  if (w <= out_w && h <= out_h) {
    const int s = fit_scale(w, h, out_w, out_h);
    r.w = w * s;
    r.h = h * s;
  } else if (int64_t(out_w) * h <= int64_t(out_h) * w) {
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
  // floor division, so points left of or above the picture clamp to 0
  auto to_screen = [](int p, int origin, int shown, int size) {
    if (shown <= 0) return 0;
    const int64_t d = int64_t(p - origin) * size;
    const int64_t q = d >= 0 ? d / shown : -((-d + shown - 1) / shown);
    return int(std::clamp<int64_t>(q, 0, size - 1));
  };
  sx = to_screen(x, r.x, r.w, w);
  sy = to_screen(y, r.y, r.h, h);
}

ViewRect rows_shown(const ViewRect& r, int h, int first, int last) {
  if (h <= 0) return {r.x, r.y, r.w, 0};
  first = std::clamp(first, 0, h);
  // first may be h at most, so first - 1 stays within h - 1 and the clamp's bounds are in order; a
  // last before first ends as an empty band.
  last = std::clamp(last, first - 1, h - 1);
  // Output row y shows picture row y * h / r.h.
  auto top = [&](int row) { return int((int64_t(row) * r.h + h - 1) / h); };
  // top rounds up: with h = 400 and r.h = 600, picture row 1 starts at output row 2, as output row
  // 1 still shows row 0. With r.h = 200, picture row 1 gets no output row at all.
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
  for (int y = band.y - r.y; y < band.y - r.y + band.h; ++y) {
    uint32_t* d = dst + size_t(r.y + y) * pitch + r.x;
    const int sy = int(int64_t(y) * h / r.h);
    // When enlarged, several output rows show one picture row; the later ones copy the one already
    // scaled.
    if (sy == prev_sy) {
      std::memcpy(d, prev, row_bytes);
      continue;
    }
    const uint32_t* s = src + size_t(sy) * w;
    if (k == 1) {
      std::memcpy(d, s, row_bytes);
    } else if (k == 2) {
      for (int x = 0; x < w; ++x) {
        // The product holds the pixel in both halves, so the store writes it twice whatever the
        // byte order.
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

bool ScreenWatch::changed(const Machine& m) {
  const Video& v = m.video;
  bool all = !valid_;  // everything shown may differ
  valid_ = true;
  auto keep = [&all](auto& mine, const auto& now) {
    if (mine != now) {
      mine = now;
      all = true;
    }
  };
  int first = INT32_MAX, last = -1;
  auto row_changed = [&first, &last](int y0, int y1) {
    first = std::min(first, y0);
    last = std::max(last, y1);
  };
  keep(graphics_, v.graphics());
  keep(dac_, m.dac.rgb);
  int rows = 400;
  if (v.graphics()) {
    keep(width_, v.width);
    keep(height_, v.height);
    keep(bytes_per_line_, v.bytes_per_line);
    keep(offset_, v.display_offset());
    rows = height_;
    const size_t n = size_t(width_) * height_;
    if (shown_.size() != n) {
      shown_.assign(n, 0);
      all = true;
    }
    // Row by row as render_frame reads them: past the end of VRAM is 0.
    uint8_t* dst = shown_.data();
    uint32_t row = offset_;
    for (int y = 0; y < height_; ++y, row += bytes_per_line_, dst += width_) {
      // The part of the row that lies in VRAM: a 320-byte row starting 100 bytes before the end
      // has 100, one starting past it has 0.
      const uint32_t have =
          row < Video::kVramBytes ? std::min<uint32_t>(width_, Video::kVramBytes - row) : 0;
      if (have && std::memcmp(dst, v.vram.data() + row, have) != 0) {
        std::memcpy(dst, v.vram.data() + row, have);
        row_changed(y, y);
      }
      if (have < width_ && std::any_of(dst + have, dst + width_, [](uint8_t b) { return b; })) {
        std::fill(dst + have, dst + width_, 0);
        row_changed(y, y);
      }
    }
  } else {
    keep(chargen_, v.chargen);
    const uint8_t cursor[4] = {v.cursor_row, v.cursor_col, v.cursor_start, v.cursor_end};
    if (std::memcmp(cursor_, cursor, 4) != 0) {
      row_changed(cursor_[0] * 16, cursor_[0] * 16 + 15);  // where it was, and is now
      row_changed(cursor[0] * 16, cursor[0] * 16 + 15);
      std::memcpy(cursor_, cursor, 4);
    }
    if (shown_.size() != Video::kTextBytes) {
      shown_.assign(Video::kTextBytes, 0);
      all = true;
    }
    for (int r = 0; r < 25; ++r) {
      uint8_t* mine = shown_.data() + r * 160;
      const uint8_t* now = v.text.data() + r * 160;
      if (std::memcmp(mine, now, 160) != 0) {
        std::memcpy(mine, now, 160);
        row_changed(r * 16, r * 16 + 15);
      }
    }
  }
  if (all) {
    first = 0;
    last = rows - 1;
  }
  // A cursor on text row 25 marks rows 400 to 415; cutting last to 399 leaves first above it,
  // which counts as no change.
  last = std::min(last, rows - 1);
  if (first > last) last = -1;
  first_row_ = last >= 0 ? first : 0;
  last_row_ = last;
  return last >= 0;
}

}  // namespace pc
