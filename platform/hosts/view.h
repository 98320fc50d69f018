// Where the screen goes in a window or on a page, and whether it has changed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine/machine.h"

namespace pc {

struct ViewRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ViewRect&) const = default;
};

// The largest whole scale at which a w x h screen fits in avail_w x
// avail_h, at least 1.
int fit_scale(int w, int h, int avail_w, int avail_h);

// A w x h screen centred in an out_w x out_h output: at the largest whole
// scale that fits, or shrunk keeping the aspect when not even 1 fits.
ViewRect place_screen(int w, int h, int out_w, int out_h);

// An output point as a screen pixel of a w x h screen shown at `r`,
// clamped to the screen.
void screen_point(const ViewRect& r, int w, int h, int x, int y, int& sx, int& sy);

// The part of `r` that shows rows first..last of a picture h rows high.
ViewRect rows_shown(const ViewRect& r, int h, int first, int last);

// Draws rows first..last of a w x h picture into `dst` (`pitch` pixels a
// row) where they show when the picture is shown at `r`, nearest neighbour;
// nothing else is touched.
void scale_pixels(const uint32_t* src, int w, int h, const ViewRect& r, uint32_t* dst, int pitch,
                  int first = 0, int last = INT32_MAX);

// Draws the part `a` (in picture pixels) of a w-wide picture of palette
// indices through `lut` into `dst` (`pitch` pixels a row), the picture shown
// at `r` at the whole scale k = r.w / w.
void draw_indexed(const uint8_t* indices, int w, const std::array<uint32_t, 256>& lut,
                  const ViewRect& r, const ViewRect& a, uint32_t* dst, int pitch);

// A copy of everything render_frame reads, to tell whether a new frame
// would differ from the last one, and where.
class ScreenWatch {
 public:
  // True the first time and whenever the screen would look different from
  // the previous call's. VRAM is compared where the machine was told of
  // writes (Video::written) and in the banks it handed out since
  // (Video::touched_banks), and in the one still in window A if it was
  // one of them (Video::held_bank).
  bool changed(Machine& m);
  // The rows of render_frame's picture that changed at that call.
  int first_row() const { return first_row_; }
  int last_row() const { return last_row_; }
  // The changed parts of the picture: one rectangle a run of changed rows,
  // as wide as the changes in those rows.
  const std::vector<ViewRect>& areas() const { return areas_; }
  // Graphics: the shown palette indices, width x height.
  const uint8_t* indices() const { return shown_.data(); }

 private:
  void mark(int y, int x0, int x1);

  int first_row_ = 0, last_row_ = -1;
  bool valid_ = false;
  bool graphics_ = false;
  uint16_t width_ = 0, height_ = 0, bytes_per_line_ = 0;
  uint32_t offset_ = 0;
  uint8_t cursor_[4] = {};
  std::array<uint8_t, 768> dac_{};
  std::array<uint8_t, 256 * 32> chargen_{};
  std::vector<uint8_t> shown_;             // visible pixels or cells
  std::vector<std::array<int, 2>> spans_;  // changed columns a row; empty when x0 > x1
  std::vector<ViewRect> areas_;
  // Where each row shows pulse_entry_, the one entry that changed at the
  // last look; kUnknown until found, or after the row changed.
  static constexpr std::array<int, 2> kUnknown{-1, -2}, kNowhere{0, -1};
  int pulse_entry_ = -1;
  std::vector<std::array<int, 2>> pulse_span_;
};

}  // namespace pc
