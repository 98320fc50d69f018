// Screenshots and animated captures of the machine's screen, read from its
// memory (video RAM and DAC, or the text cells as the window draws them) and
// scaled by a whole number with nearest-neighbour pixels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/render.h"

struct GifFileType;

namespace pc {

// `f` with every pixel made an n x n block.
Frame scale_frame(const Frame& f, int n);
// The screen as a PNG, `scale` times its size.
bool write_screenshot(const Machine& m, const std::string& path, int scale);
// "NAME-NNNN.EXT" in the current directory that does not exist yet, NNNN
// counting on from `number`.
std::string unused_name(const std::string& name, const char* ext, int& number);

// An animated GIF of the screen: a look at the screen every two hundredths
// of a second of machine time, and a frame whenever it has changed, shown
// until the next one. Browsers play a delay under two hundredths slowly, so
// none is shorter, and the delays add up to the time captured. A frame holds
// only the part that changed, with a local colour table when the palette is
// no longer the first frame's.
class GifCapture {
 public:
  // Machine time, on the microsecond the machine sees.
  static constexpr MachineMicros kSample{20'000};

  GifCapture() = default;
  GifCapture(const GifCapture&) = delete;
  GifCapture& operator=(const GifCapture&) = delete;
  ~GifCapture();

  bool start(const Machine& m, const std::string& path, int scale, MachineTime now,
             std::string& error);
  bool running() const { return gif_ != nullptr; }
  const std::string& path() const { return path_; }
  // A look at the screen from a service point.
  void sample(const Machine& m, MachineTime now);
  // Writes the last frame and closes the file; false when writing failed.
  bool stop(MachineTime now);

 private:
  struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> index;
    std::array<uint32_t, 256> rgb{};
    int colours = 256;
    MachineMicros at{};
    bool same(const Image& o) const {
      return w == o.w && h == o.h && colours == o.colours && rgb == o.rgb && index == o.index;
    }
  };
  static bool changed_box(const Image& p, const Image& q, int w, int h, int& x0, int& y0, int& x1,
                          int& y1);
  void grab(const Machine& m, Image& p);
  bool put(const Image& p, int delay_cs);

  GifFileType* gif_ = nullptr;
  std::string path_;
  int scale_ = 1;
  bool ok_ = true;
  MachineMicros start_{}, next_sample_{};
  // `held_` waits for its delay until the frame after `pending_`, which the
  // end of the capture may move back into its place.
  Image first_, shown_, held_, pending_, taken_;
  bool shown_any_ = false, holding_ = false;
  Frame rgb_;  // text mode, as rendered
};

}  // namespace pc
