/*
 * Places a picture in an output, draws it there and works out which parts changed.
 * ScreenWatch::changed brings its copy of the video state up to date, collects a span of changed
 * columns for each row, then joins the spans into rectangles in picture pixels. draw_indexed takes
 * such a rectangle with the palette indices and redraws just that part at a whole scale;
 * scale_pixels draws bands of rows from ready colours at any scale. The watch clears the machine's
 * write marks as it goes, so a second watch on the same machine would miss changes.
 */
#include "platform/hosts/view.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

namespace pc {

int fit_scale(int w, int h, int avail_w, int avail_h) {
  if (w <= 0 || h <= 0) return 1;
  // The tighter side decides: 640 x 400 in 1920 x 1080 gives min(3, 2) = 2.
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
    // Width is the tighter side here, found by cross-multiplying so that nothing is rounded. 640 x
    // 400 in 320 x 300 compares 128000 with 192000, takes the full width and gets 400 * 320 / 640
    // = 200 rows.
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
  // The low bound first - 1 lets the range be empty, with height 0, and keeps the clamp's bounds
  // in order when first is h.
  last = std::clamp(last, first - 1, h - 1);
  // Output row y shows picture row y * h / r.h.
  auto top = [&](int row) { return int((int64_t(row) * r.h + h - 1) / h); };
  // Rounding up finds the first output row that shows a picture row. With h = 200 and r.h = 300,
  // row 1 starts at 499 / 200 = 2, as output row 1 still shows row 0. Neighbouring ranges so meet
  // without gap or overlap.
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
  // y counts from the top of r, not of the band, so a partial draw picks the same picture rows as
  // a full one.
  for (int y = band.y - r.y; y < band.y - r.y + band.h; ++y) {
    uint32_t* d = dst + size_t(r.y + y) * pitch + r.x;
    const int sy = int(int64_t(y) * h / r.h);
    if (sy == prev_sy) {
      std::memcpy(d, prev, row_bytes);
      continue;
    }
    const uint32_t* s = src + size_t(sy) * w;
    if (k == 1) {
      std::memcpy(d, s, row_bytes);
    } else if (k == 2) {
      for (int x = 0; x < w; ++x) {
        // Multiplying by 2^32 + 1 puts the pixel in both halves, so byte order does not matter;
        // memcpy because d + 2 * x may not be aligned for 64 bits.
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

namespace {
// The first and last place where a and b, n bytes that differ, differ.
int first_difference(const uint8_t* a, const uint8_t* b, int n) {
  // The byte loop has no bound of its own: it stops only because the caller has made sure of a
  // difference.
  int i = 0;
  while (i + 8 <= n && load64(a + i) == load64(b + i)) i += 8;
  while (a[i] == b[i]) ++i;
  return i;
}
int last_difference(const uint8_t* a, const uint8_t* b, int n) {
  int i = n;
  while (i >= 8 && load64(a + i - 8) == load64(b + i - 8)) i -= 8;
  --i;
  while (a[i] == b[i]) --i;
  return i;
}
}  // namespace

void draw_indexed(const uint8_t* indices, int w, const std::array<uint32_t, 256>& lut,
                  const ViewRect& r, const ViewRect& a, uint32_t* dst, int pitch) {
  // With a width that is not a whole multiple, k would round down and the columns would miss their
  // places.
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
    for (int i = 1; i < k; ++i) std::memcpy(d + size_t(i) * pitch, d, row_bytes);
  }
}

// Widens the row's span to take in x0..x1, along with any unchanged columns between two separate
// changes.
void ScreenWatch::mark(int y, int x0, int x1) {
  auto& s = spans_[y];
  s[0] = std::min(s[0], x0);
  s[1] = std::max(s[1], x1);
}

bool ScreenWatch::changed(Machine& m) {
  Video& v = m.video;
  bool all = !valid_;  // everything shown may differ
  valid_ = true;
  // Takes the new value even when all is already set, since the next call compares with it.
  auto keep = [&all](auto& mine, const auto& now) {
    if (mine != now) {
      mine = now;
      all = true;
    }
  };
  keep(graphics_, v.graphics());
  // The entries that changed; they matter only where graphics show them.
  std::array<bool, 256> entry{};
  // only is the last changed entry found, so it identifies the change just when entries is 1.
  int entries = 0;
  int only = 0;
  if (dac_ != m.dac.rgb)
    for (int i = 0; i < 256; ++i)
      if (std::memcmp(&dac_[i * 3], &m.dac.rgb[i * 3], 3) != 0) {
        entry[i] = true;
        only = i;
        ++entries;
      }
  dac_ = m.dac.rgb;
  int rows = 400, cols = 640;
  if (v.graphics()) {
    keep(width_, v.width);
    keep(height_, v.height);
    keep(bytes_per_line_, v.bytes_per_line);
    keep(offset_, v.display_offset());
    rows = height_;
    cols = width_;
  } else {
    keep(chargen_, v.chargen);
  }
  // An empty span is written so that mark's min and max take the first change as it is. The size
  // must wait for the new height above.
  spans_.assign(size_t(rows), {INT32_MAX, -1});
  if (v.graphics()) {
    const size_t n = size_t(width_) * height_;
    if (shown_.size() != n) {
      shown_.assign(n, 0);
      all = true;
    }
    // A bank handed out is looked at while the window stays on it, for a
    // pointer kept across service points.
    const uint32_t window = v.window_pos[0] % (Video::kVramBytes / Video::kWindowBytes);
    const uint32_t touched =
        all ? ~0u : v.touched_banks | (v.held_bank >= 0 ? 1u << v.held_bank : 0u);
    if (v.touched_banks >> window & 1) v.held_bank = int32_t(window);
    v.touched_banks = 0;
    // The remembered spans serve one entry. While entry 5 alone keeps changing they are reused; a
    // change of entry 9, or of two at once, discards them, and a call with no palette change keeps
    // them.
    if (all || entries > 1 || (entries == 1 && only != pulse_entry_)) {
      pulse_entry_ = entries == 1 && !all ? only : -1;
      std::fill(pulse_span_.begin(), pulse_span_.end(), kUnknown);
    }
    pulse_span_.resize(height_, kUnknown);
    // Row by row as render_frame reads them: past the end of VRAM is 0.
    uint8_t* dst = shown_.data();
    uint32_t row = offset_;
    for (int y = 0; y < height_; ++y, row += bytes_per_line_, dst += width_) {
      // have counts the row's bytes inside VRAM: a 320-wide row starting 100 bytes before the end
      // has 100, and columns 100..319 must read as 0.
      const uint32_t have =
          row < Video::kVramBytes ? std::min<uint32_t>(width_, Video::kVramBytes - row) : 0;
      const uint8_t* now = v.vram.data() + row;
      // The part of the row to compare: all of it in a bank handed out,
      // else from the first block reported written to the last.
      uint32_t lo = 0, hi = 0;
      // A row can cross from one 64 KB bank into the next, so the banks of its first and last byte
      // are both tested.
      if (have && (touched >> (row >> 16) & 1 || touched >> ((row + have - 1) >> 16) & 1)) {
        hi = have;
      } else if (have) {
        constexpr uint32_t kShift = WindowA::kWrittenShift;
        const uint8_t* marks = v.written.data();
        uint32_t b0 = row >> kShift, b1 = (row + have - 1) >> kShift;
        while (b0 + 8 <= b1 && !load64(marks + b0)) b0 += 8;
        while (b0 <= b1 && !marks[b0]) ++b0;
        while (b1 > b0 && !marks[b1]) --b1;
        // With no mark found lo and hi stay 0 and the compare is skipped. Blocks can reach past
        // the row at either end, hence the cuts.
        if (b0 <= b1) {
          lo = std::max(b0 << kShift, row) - row;
          hi = std::min((b1 + 1) << kShift, row + have) - row;
        }
      }
      if (lo < hi && std::memcmp(dst + lo, now + lo, hi - lo) != 0) {
        const int x0 = int(lo) + first_difference(dst + lo, now + lo, int(hi - lo));
        const int x1 = int(lo) + last_difference(dst + lo, now + lo, int(hi - lo));
        std::memcpy(dst + x0, now + x0, size_t(x1 - x0 + 1));
        mark(y, x0, x1);
        pulse_span_[y] = kUnknown;
      }
      if (have < width_ && std::any_of(dst + have, dst + width_, [](uint8_t b) { return b; })) {
        std::fill(dst + have, dst + width_, 0);
        mark(y, int(have), width_ - 1);
        pulse_span_[y] = kUnknown;
      }
      if (entries == 0 || all) continue;
      // Where the row shows a changed entry; for one entry, as the last
      // time when the row has not changed since.
      if (entries == 1) {
        auto& span = pulse_span_[y];
        if (span == kUnknown) {
          // Stored before the search, so that a row without the entry is remembered too and not
          // searched again.
          span = kNowhere;
          if (const void* first = std::memchr(dst, only, width_)) {
            const void* last = memrchr(dst, only, width_);
            span = {int(static_cast<const uint8_t*>(first) - dst),
                    int(static_cast<const uint8_t*>(last) - dst)};
          }
        }
        if (span[0] <= span[1]) mark(y, span[0], span[1]);
      } else {
        int x0 = 0, x1 = width_ - 1;
        while (x0 < width_ && !entry[dst[x0]]) ++x0;
        // Leaving here also guarantees the downward loop below a hit to stop at.
        if (x0 == width_) continue;
        while (!entry[dst[x1]]) --x1;
        mark(y, x0, x1);
      }
    }
  } else {
    const uint8_t cursor[4] = {v.cursor_row, v.cursor_col, v.cursor_start, v.cursor_end};
    // The bound of 400 makes a cursor row of 25 or more mark nothing.
    auto cell_row = [this](int r) {
      for (int y = r * 16; y < r * 16 + 16 && y < 400; ++y) mark(y, 0, 639);
    };
    if (std::memcmp(cursor_, cursor, 4) != 0) {
      cell_row(cursor_[0]);  // where it was, and is now
      cell_row(cursor[0]);
      std::memcpy(cursor_, cursor, 4);
    }
    // Both modes share shown_, so it may still hold graphics pixels of another size.
    if (shown_.size() != Video::kTextBytes) {
      shown_.assign(Video::kTextBytes, 0);
      all = true;
    }
    for (int r = 0; r < 25; ++r) {
      uint8_t* mine = shown_.data() + r * 160;
      const uint8_t* now = v.text.data() + r * 160;
      if (std::memcmp(mine, now, 160) != 0) {
        std::memcpy(mine, now, 160);
        cell_row(r);
      }
    }
  }
  std::fill(v.written.begin(), v.written.end(), 0);
  // Applied after the loops, which had to refresh the copy even when everything is redrawn.
  if (all)
    for (auto& sp : spans_) sp = {0, cols - 1};
  // Runs of changed rows, each as wide as its changes; a run is cut where
  // going on would add more than kSlack unchanged pixels to its area.
  constexpr int64_t kSlack = 512;
  areas_.clear();
  first_row_ = 0;
  last_row_ = -1;
  int64_t changed_in_area = 0;
  for (int y = 0; y < rows; ++y) {
    const auto& sp = spans_[y];
    if (sp[0] > sp[1]) continue;
    if (last_row_ < 0) first_row_ = y;
    const int width = sp[1] - sp[0] + 1;
    bool joined = false;
    if (!areas_.empty() && last_row_ == y - 1) {
      ViewRect& a = areas_.back();
      const int x0 = std::min(a.x, sp[0]), x1 = std::max(a.x + a.w - 1, sp[1]);
      const int64_t box = int64_t(x1 - x0 + 1) * (a.h + 1);
      // Columns 0..9 and then 100..109 make a box of 110 * 2 = 220 with 20 changed: 200 wasted, so
      // they join. With 600..609 it is 1220 - 20 = 1200, and a new area starts.
      if (box - (changed_in_area + width) <= kSlack) {
        a = {x0, a.y, x1 - x0 + 1, a.h + 1};
        changed_in_area += width;
        joined = true;
      }
    }
    if (!joined) {
      areas_.push_back({sp[0], y, width, 1});
      changed_in_area = width;
    }
    last_row_ = y;
  }
  return last_row_ >= 0;
}

}  // namespace pc
