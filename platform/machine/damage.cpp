#include "platform/machine/damage.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "platform/machine/machine.h"

namespace pc {

namespace {
// The first and last place where a and b, n bytes that differ, differ.
int first_difference(const uint8_t* a, const uint8_t* b, int n) {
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

void Damage::mark(int y, int x0, int x1) {
  auto& s = spans_[y];
  s[0] = std::min(s[0], x0);
  s[1] = std::max(s[1], x1);
}

bool Damage::take(Machine& m) {
  Video& v = m.video;
  bool all = !valid_;  // everything shown may differ
  valid_ = true;
  auto keep = [&all](auto& mine, const auto& now) {
    if (mine != now) {
      mine = now;
      all = true;
    }
  };
  keep(graphics_, v.graphics());
  palette(m);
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
  spans_.assign(size_t(rows), {INT32_MAX, -1});
  all = v.graphics() ? graphics_rows(m, all) : text_cells(m, all);
  // What the writers recorded has been looked at.
  std::fill(v.written.begin(), v.written.end(), 0);
  if (all)
    for (auto& sp : spans_) sp = {0, cols - 1};
  merge_areas(rows);
  return !areas_.empty();
}

// The entries that changed; they matter only where graphics show them.
void Damage::palette(const Machine& m) {
  entry_.fill(false);
  entries_ = 0;
  if (dac_ != m.dac.rgb)
    for (int i = 0; i < 256; ++i)
      if (std::memcmp(&dac_[i * 3], &m.dac.rgb[i * 3], 3) != 0) {
        entry_[i] = true;
        only_ = i;
        ++entries_;
      }
  dac_ = m.dac.rgb;
}

// Marks the changed parts of each graphics row; returns `all`, or true when
// the frame's size changed.
bool Damage::graphics_rows(Machine& m, bool all) {
  Video& v = m.video;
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
  if (all || entries_ > 1 || (entries_ == 1 && only_ != pulse_entry_)) {
    pulse_entry_ = entries_ == 1 && !all ? only_ : -1;
    std::fill(pulse_span_.begin(), pulse_span_.end(), kUnknown);
  }
  pulse_span_.resize(height_, kUnknown);
  // Row by row as render_frame reads them: past the end of VRAM is 0.
  uint8_t* dst = shown_.data();
  uint32_t row = offset_;
  for (int y = 0; y < height_; ++y, row += bytes_per_line_, dst += width_) {
    const uint32_t have =
        row < Video::kVramBytes ? std::min<uint32_t>(width_, Video::kVramBytes - row) : 0;
    const uint8_t* now = v.vram.data() + row;
    // The part of the row to compare: all of it in a bank handed out,
    // else from the first block the writers changed to the last.
    uint32_t lo = 0, hi = 0;
    if (have && (touched >> (row >> 16) & 1 || touched >> ((row + have - 1) >> 16) & 1)) {
      hi = have;
    } else if (have) {
      constexpr uint32_t kShift = Video::kWrittenShift;
      const uint8_t* marks = v.written.data();
      uint32_t b0 = row >> kShift, b1 = (row + have - 1) >> kShift;
      while (b0 + 8 <= b1 && !load64(marks + b0)) b0 += 8;
      while (b0 <= b1 && !marks[b0]) ++b0;
      while (b1 > b0 && !marks[b1]) --b1;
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
    if (entries_ && !all) entry_rows(y, dst);
  }
  return all;
}

// Marks where row y, as shown, holds a changed entry; for one entry, as
// the last time when the row has not changed since.
void Damage::entry_rows(int y, const uint8_t* row) {
  if (entries_ == 1) {
    auto& span = pulse_span_[y];
    if (span == kUnknown) {
      span = kNowhere;
      if (const void* first = std::memchr(row, only_, width_)) {
        const void* last = memrchr(row, only_, width_);
        span = {int(static_cast<const uint8_t*>(first) - row),
                int(static_cast<const uint8_t*>(last) - row)};
      }
    }
    if (span[0] <= span[1]) mark(y, span[0], span[1]);
    return;
  }
  int x0 = 0, x1 = width_ - 1;
  while (x0 < width_ && !entry_[row[x0]]) ++x0;
  if (x0 == width_) return;
  while (!entry_[row[x1]]) --x1;
  mark(y, x0, x1);
}

// Marks the pixel rows of the changed cell rows and of the cursor's;
// returns `all`, or true on the first look at text.
bool Damage::text_cells(const Machine& m, bool all) {
  const Video& v = m.video;
  const uint8_t cursor[4] = {v.cursor_row, v.cursor_col, v.cursor_start, v.cursor_end};
  auto cell_row = [this](int r) {
    for (int y = r * 16; y < r * 16 + 16 && y < 400; ++y) mark(y, 0, 639);
  };
  if (std::memcmp(cursor_, cursor, 4) != 0) {
    cell_row(cursor_[0]);  // where it was, and is now
    cell_row(cursor[0]);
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
      cell_row(r);
    }
  }
  return all;
}

// Runs of changed rows, each as wide as its changes; a run is cut where
// going on would add more than kSlack unchanged pixels to its area.
void Damage::merge_areas(int rows) {
  constexpr int64_t kSlack = 512;
  areas_.clear();
  int last_row = -1;
  int64_t changed_in_area = 0;
  for (int y = 0; y < rows; ++y) {
    const auto& sp = spans_[y];
    if (sp[0] > sp[1]) continue;
    const int width = sp[1] - sp[0] + 1;
    bool joined = false;
    if (!areas_.empty() && last_row == y - 1) {
      ViewRect& a = areas_.back();
      const int x0 = std::min(a.x, sp[0]), x1 = std::max(a.x + a.w - 1, sp[1]);
      const int64_t box = int64_t(x1 - x0 + 1) * (a.h + 1);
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
    last_row = y;
  }
}

}  // namespace pc
