// Where the screen goes in a window or on a page.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine/damage.h"

namespace pc {

// The largest whole scale at which a w x h screen fits in avail_w x
// avail_h, at least 1.
int fit_scale(int w, int h, int avail_w, int avail_h);

// A w x h screen centred in an out_w x out_h output: at the largest whole
// scale that fits, or shrunk keeping the aspect when not even 1 fits.
ViewRect place_screen(int w, int h, int out_w, int out_h);

// An output point as a screen pixel of a w x h screen shown at `r`,
// clamped to the screen.
void screen_point(const ViewRect& r, int w, int h, int x, int y, int& sx, int& sy);

// The part of `r` that shows rows first..last of a frame h rows high.
ViewRect rows_shown(const ViewRect& r, int h, int first, int last);

// Draws rows first..last of a w x h frame into `dst` (`pitch` pixels a
// row) where they show when the frame is shown at `r`, nearest neighbour;
// nothing else is touched.
void scale_pixels(const uint32_t* src, int w, int h, const ViewRect& r, uint32_t* dst, int pitch,
                  int first = 0, int last = INT32_MAX);

// Draws the part `a` (in frame pixels) of a w-wide frame of palette
// indices through `lut` into `dst` (`pitch` pixels a row), the frame shown
// at `r` at the whole scale k = r.w / w.
void draw_indexed(const uint8_t* indices, int w, const std::array<uint32_t, 256>& lut,
                  const ViewRect& r, const ViewRect& a, uint32_t* dst, int pitch);

}  // namespace pc
