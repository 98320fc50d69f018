#include "platform/hosts/gif_capture.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pc {

namespace {
uint32_t widen(uint8_t v) {
  return uint32_t((v << 2) | (v >> 4)) & 0xFF;
}

// GIF delays are hundredths of a second; times count from the start, so
// rounding never adds up.
int centiseconds(MachineMicros t) {
  constexpr MachineMicros kCentisecond{10'000};
  return int((t + kCentisecond / 2) / kCentisecond);
}

constexpr int kMinDelayCs = 2;
}  // namespace

GifCapture::~GifCapture() {
  if (gif_) stop(pending_.at + kSample);
}

void GifCapture::grab(const Machine& m, Image& p) {
  if (m.video.graphics()) {
    p.w = m.video.width;
    p.h = m.video.height;
    p.index = dump_screen(m);
    p.colours = 256;
    for (int i = 0; i < 256; ++i)
      p.rgb[i] = widen(m.dac.rgb[i * 3]) << 16 | widen(m.dac.rgb[i * 3 + 1]) << 8 |
                 widen(m.dac.rgb[i * 3 + 2]);
    return;
  }
  // Text: the frame the window shows, whose pixels are all text colours.
  render_frame(m, rgb_);
  const auto& colours = text_colours();
  p.w = rgb_.width;
  p.h = rgb_.height;
  p.colours = 16;
  p.rgb.fill(0);
  std::copy(colours.begin(), colours.end(), p.rgb.begin());
  p.index.resize(rgb_.pixels.size());
  uint32_t last = colours[0];
  uint8_t last_index = 0;
  for (size_t i = 0; i < rgb_.pixels.size(); ++i) {
    const uint32_t c = rgb_.pixels[i];
    if (c != last) {
      last = c;
      last_index = uint8_t(std::find(colours.begin(), colours.end(), c) - colours.begin());
    }
    p.index[i] = last_index;
  }
}

bool GifCapture::start(const Machine& m, const std::string& path, int scale, MachineTime now,
                       std::string& error) {
  int err = 0;
  // Made as other files are, under the umask.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  gif_ = fd >= 0 ? EGifOpenFileHandle(fd, &err) : nullptr;
  if (!gif_) {
    if (fd >= 0) close(fd);
    if (fd < 0) err = E_GIF_ERR_OPEN_FAILED;
    error = "cannot write " + path + " (" + GifErrorString(err) + ")";
    return false;
  }
  path_ = path;
  scale_ = std::max(1, scale);
  ok_ = true;
  shown_any_ = holding_ = false;
  start_ = std::chrono::floor<MachineMicros>(now);
  next_sample_ = start_ + kSample;
  grab(m, first_);
  first_.at = start_;
  pending_ = first_;
  EGifSetGifVersion(gif_, true);
  ColorMapObject* map = GifMakeMapObject(first_.colours, nullptr);
  for (int i = 0; i < first_.colours; ++i)
    map->Colors[i] = {GifByteType(first_.rgb[i] >> 16), GifByteType(first_.rgb[i] >> 8),
                      GifByteType(first_.rgb[i])};
  ok_ = EGifPutScreenDesc(gif_, first_.w * scale_, first_.h * scale_, 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  // Played in a loop.
  static const GifByteType kLoop[] = {1, 0, 0};
  ok_ = ok_ && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK &&
        EGifPutExtensionBlock(gif_, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif_) == GIF_OK;
  return true;
}

void GifCapture::sample(const Machine& m, MachineTime now) {
  const MachineMicros t = std::chrono::floor<MachineMicros>(now);
  if (!gif_ || t < next_sample_) return;
  // The first service point at or past each look's time, which the frame
  // takes as its own.
  const MachineMicros at = t - (t - start_) % kSample;
  next_sample_ = at + kSample;
  grab(m, taken_);
  taken_.at = at;
  if (taken_.same(pending_)) return;
  int x0, y0, x1, y1;
  if (taken_.w == pending_.w && taken_.h == pending_.h &&
      !changed_box(taken_, pending_, taken_.w, taken_.h, x0, y0, x1, y1)) {
    // Only unseen colours changed: the frame goes on.
    taken_.at = pending_.at;
    std::swap(pending_, taken_);
    return;
  }
  if (holding_)
    ok_ = ok_ && put(held_, centiseconds(pending_.at - start_) - centiseconds(held_.at - start_));
  std::swap(held_, pending_);
  std::swap(pending_, taken_);
  holding_ = true;
}

// The box around the pixels of `p` that look different in `q`, clipped to
// w x h; false when none do.
bool GifCapture::changed_box(const Image& p, const Image& q, int w, int h, int& x0, int& y0,
                             int& x1, int& y1) {
  const bool same_colours = q.rgb == p.rgb;
  x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* a = &p.index[size_t(y) * p.w];
    const uint8_t* b = &q.index[size_t(y) * q.w];
    if (same_colours && std::memcmp(a, b, size_t(w)) == 0) continue;
    for (int x = 0; x < w; ++x)
      if (p.rgb[a[x]] != q.rgb[b[x]]) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  return x1 >= 0;
}

// Writes `p`, shown for `delay_cs`: the part that looks different from the
// last frame written, clipped to the first frame's size.
bool GifCapture::put(const Image& p, int delay_cs) {
  const int w = std::min(p.w, first_.w), h = std::min(p.h, first_.h);
  int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
  const bool on_last = shown_any_ && shown_.w == p.w && shown_.h == p.h;
  if (on_last && !changed_box(p, shown_, w, h, x0, y0, x1, y1))
    x0 = y0 = x1 = y1 = 0;  // the first frame, shown on: one pixel
  // Inside the box, the pixels that look as before are left transparent,
  // with an index that no changed pixel uses; that keeps frames small.
  const bool same_colours = p.rgb == shown_.rgb;
  auto looks_same = [&](size_t i) {
    return same_colours ? p.index[i] == shown_.index[i]
                        : p.rgb[p.index[i]] == shown_.rgb[shown_.index[i]];
  };
  int clear = NO_TRANSPARENT_COLOR;
  if (on_last) {
    std::array<bool, 256> used{};
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const size_t i = size_t(y) * p.w + x;
        if (!looks_same(i)) used[p.index[i]] = true;
      }
    for (int i = 0; i < p.colours && clear == NO_TRANSPARENT_COLOR; ++i)
      if (!used[size_t(i)]) clear = i;
  }
  GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, std::max(kMinDelayCs, delay_cs), clear};
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
  ColorMapObject* local = nullptr;
  if (p.colours != first_.colours || p.rgb != first_.rgb) {
    local = GifMakeMapObject(p.colours, nullptr);
    for (int i = 0; i < p.colours; ++i)
      local->Colors[i] = {GifByteType(p.rgb[i] >> 16), GifByteType(p.rgb[i] >> 8),
                          GifByteType(p.rgb[i])};
  }
  // giflib keeps a copy of a frame's local table, and drops it unfreed when
  // the next frame has none.
  if (!local && gif_->Image.ColorMap) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  const int bw = (x1 - x0 + 1) * scale_, bh = (y1 - y0 + 1) * scale_;
  ok = ok && EGifPutImageDesc(gif_, x0 * scale_, y0 * scale_, bw, bh, false, local) == GIF_OK;
  if (local) GifFreeMapObject(local);
  std::vector<GifPixelType> line(static_cast<size_t>(bw));
  for (int y = y0; ok && y <= y1; ++y) {
    const size_t row = size_t(y) * p.w;
    for (int x = 0; x < bw; ++x) {
      const size_t i = row + size_t(x0 + x / scale_);
      line[size_t(x)] =
          clear != NO_TRANSPARENT_COLOR && looks_same(i) ? GifPixelType(clear) : p.index[i];
    }
    for (int r = 0; ok && r < scale_; ++r) ok = EGifPutLine(gif_, line.data(), bw) == GIF_OK;
  }
  shown_ = p;
  shown_any_ = true;
  return ok;
}

bool GifCapture::stop(MachineTime now) {
  if (!gif_) return false;
  const int end = centiseconds(std::chrono::floor<MachineMicros>(now) - start_);
  int pending_cs = centiseconds(pending_.at - start_);
  if (holding_) {
    // A last frame too short to show is shown from the look before it,
    // in place of the frame there when there was one.
    const int held_cs = centiseconds(held_.at - start_);
    if (end - pending_cs < kMinDelayCs) pending_cs -= kMinDelayCs;
    if (pending_cs > held_cs) ok_ = ok_ && put(held_, pending_cs - held_cs);
  }
  ok_ = ok_ && put(pending_, end - pending_cs);
  int err = 0;
  ok_ = EGifCloseFile(gif_, &err) == GIF_OK && ok_;
  gif_ = nullptr;
  return ok_;
}

}  // namespace pc
