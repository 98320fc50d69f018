// Animated captures from the headless script: the GIF decodes to the frames
// the screen showed, each with the time it was shown.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/hosts/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/machine/render.h"
#include "platform/pc.h"

namespace {

namespace fs = std::filesystem;

// Runs a script on the headless host that records a GIF while the test changes the screen, then
// checks the file against pictures rendered straight from the machine. The machine advances one
// millisecond at a time, so each change and each reference picture falls at a known time. The
// drawing helpers reach the screen as a DOS program would, through interrupts, ports and video
// memory. Decoding rebuilds whole pictures from frames that may cover just part of the screen,
// which lets them be compared pixel by pixel.
struct Decoded {
  int width = 0, height = 0;
  std::vector<std::vector<uint32_t>> frames;  // the whole picture after each frame
  std::vector<int> delays;                    // hundredths of a second
  int local_tables = 0;
};

// A file that cannot be opened or read gives a result with no frames, so the caller's check of the
// frame count fails before a pixel is looked at.
Decoded decode(const std::string& path) {
  Decoded d;
  int err = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
  if (!gif) return d;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &err);
    return d;
  }
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  // One canvas serves all frames: each paints its rectangle over what the earlier ones left, and
  // the disposal mode is not consulted.
  std::vector<uint32_t> canvas(size_t(d.width) * d.height, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& im = gif->SavedImages[i];
    const GifImageDesc& at = im.ImageDesc;
    const ColorMapObject* map = at.ColorMap ? at.ColorMap : gif->SColorMap;
    d.local_tables += at.ColorMap != nullptr;
    GraphicsControlBlock gcb{};
    // giflib sets TransparentColor to -1 for a frame without a control block, so index 0 is not
    // taken for transparent there.
    DGifSavedExtensionToGCB(gif, i, &gcb);
    for (int y = 0; y < at.Height; ++y)
      for (int x = 0; x < at.Width; ++x) {
        const int index = im.RasterBits[size_t(y) * at.Width + x];
        if (index == gcb.TransparentColor) continue;  // the last frame shows through
        const GifColorType c = map->Colors[index];
        canvas[size_t(at.Top + y) * d.width + at.Left + x] =
            uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
      }
    d.delays.push_back(gcb.DelayTime);
    d.frames.push_back(canvas);
  }
  DGifCloseFile(gif, &err);
  return d;
}

// Modes below 0x100 go to BIOS function 0 with the mode in AL; others need the VBE call, which
// takes the mode in BX. For 0x101, AX is 0x4F02 and BX 0x101.
void set_mode(uint16_t mode) {
  pc::Regs r;
  r.ax = mode < 0x100 ? mode : 0x4F02;
  r.bx = mode;
  pc::int86(0x10, r);
}

// Writes one byte per pixel at 640 to a row and switches no bank, so the offset must stay below
// 65536. The lowest rectangle here ends at 57 * 640 + 307 = 36787.
void fill(int x0, int y0, int w, int h, uint8_t colour) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) *pc::MK_FP(0xA000, uint16_t(y * 640 + x)) = colour;
}

// The index goes out first, then red, green and blue in that order through the one data port.
// Components run from 0 to 63.
void set_dac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  pc::outportb(0x3C8, index);
  pc::outportb(0x3C9, r);
  pc::outportb(0x3C9, g);
  pc::outportb(0x3C9, b);
}

// A cell is a character byte and then its attribute, 160 bytes to a row of 80. Row 20, column 70
// starts at 3200 + 140 = 3340.
void put_text(int row, int col, const char* s, uint8_t attr) {
  for (uint8_t* p = pc::MK_FP(0xB800, uint16_t(row * 160 + col * 2)); *s; ++s, p += 2) {
    p[0] = uint8_t(*s);
    p[1] = attr;
  }
}

struct Case {
  const char* name;
  bool graphics;
  int scale;
};

class Capture : public ::testing::TestWithParam<Case> {};

// A program that changes the screen at 95, 245 and 395 ms of a capture that
// stops at 1000 ms, looking at it every millisecond; the second change is
// only to the palette (graphics) or the colours (text). The capture looks
// every 20 ms: the frames are the screen at 0, 100, 260 and 400 ms.
TEST_P(Capture, FramesDelaysAndPixelsAreThoseOnTheScreen) {
  const Case c = GetParam();
  const fs::path file =
      fs::temp_directory_path() / ("capture_" + std::to_string(getpid()) + c.name + ".gif");
  std::string error;
  auto host = pc::HeadlessHost::from_script(
      "capture " + file.string() + "\nwait 1000\ncapture stop\nwait 100\n", error);
  ASSERT_TRUE(host) << error;
  host->set_capture_scale(c.scale);
  pc::reset_machine(host.get());
  const std::vector<std::function<void()>> steps =
      c.graphics ? std::vector<std::function<void()>>{[] { fill(10, 10, 40, 20, 4); },
                                                      [] { set_dac(4, 0, 63, 0); },
                                                      [] { fill(300, 50, 8, 8, 15); }}
                 : std::vector<std::function<void()>>{[] { put_text(1, 2, "Hello", 0x1E); },
                                                      [] { put_text(1, 2, "Hello", 0x4F); },
                                                      [] { put_text(20, 70, "end", 0x07); }};
  if (c.graphics) set_mode(0x101);
  std::vector<pc::Frame> shown;
  for (int ms = 0, step = 0; ms < 1050; ++ms) {
    if (ms == 95 || ms == 245 || ms == 395) steps[size_t(step++)]();
    if (ms == 0 || ms == 100 || ms == 260 || ms == 400) {
      shown.emplace_back();
      pc::render_frame(pc::machine(), shown.back());
    }
    pc::delay(1);
  }
  pc::machine().host = nullptr;
  host.reset();

  const Decoded d = decode(file.string());
  fs::remove(file);
  ASSERT_EQ(d.frames.size(), shown.size());
  EXPECT_EQ(d.delays, (std::vector<int>{10, 16, 14, 60}));
  EXPECT_EQ(d.local_tables, c.graphics ? 2 : 0);  // the frames after the palette change
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const pc::Frame& f = shown[i];
    ASSERT_EQ(d.width, f.width * c.scale);
    ASSERT_EQ(d.height, f.height * c.scale);
    int wrong = 0;
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x)
        wrong += d.frames[i][size_t(y) * d.width + x] !=
                 f.pixels[size_t(y / c.scale) * f.width + x / c.scale];
    EXPECT_EQ(wrong, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, Capture,
                         ::testing::Values(Case{"Graphics", true, 1}, Case{"Doubled", true, 2},
                                           Case{"Text", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A screen that changes every `every_ms`, captured for `stop_ms`: no delay
// is under two hundredths, at most 50 frames a second, and the delays add up
// to the time captured. The last frame is the screen at the last look, the
// last 20 ms step before the end.
struct Pace {
  int every_ms, stop_ms;
};

class CapturePace : public ::testing::TestWithParam<Pace> {};

TEST_P(CapturePace, DelaysAreAtLeastTwoHundredthsAndAddUp) {
  const Pace p = GetParam();
  const fs::path file = fs::temp_directory_path() /
                        ("pace_" + std::to_string(getpid()) + "_" + std::to_string(p.every_ms) +
                         "_" + std::to_string(p.stop_ms) + ".gif");
  std::string error;
  auto host =
      pc::HeadlessHost::from_script("capture " + file.string() + "\nwait " +
                                        std::to_string(p.stop_ms) + "\ncapture stop\nwait 100\n",
                                    error);
  ASSERT_TRUE(host) << error;
  pc::reset_machine(host.get());
  set_mode(0x101);
  pc::Frame last;
  const int last_look = (p.stop_ms - 1) / 20 * 20;
  for (int ms = 0; ms < p.stop_ms + 50; ++ms) {
    if (ms == last_look) pc::render_frame(pc::machine(), last);
    if (ms % p.every_ms == 0) fill((ms / p.every_ms) % 600, 100, 4, 4, uint8_t(1 + ms % 200));
    // The palette leaves the first frame's and comes back: frames with a
    // colour table of their own and without, in turn.
    if (ms % 100 == 0) set_dac(1, uint8_t(ms % 200 ? 63 : 0), 0, 0);
    pc::delay(1);
  }
  pc::machine().host = nullptr;
  host.reset();

  const Decoded d = decode(file.string());
  fs::remove(file);
  ASSERT_FALSE(d.delays.empty());
  int total = 0;
  for (const int delay : d.delays) {
    EXPECT_GE(delay, 2);
    total += delay;
  }
  EXPECT_EQ(total, (p.stop_ms + 5) / 10);
  EXPECT_LE(d.frames.size(), size_t(p.stop_ms / 20 + 1));
  EXPECT_TRUE(d.frames.back() == last.pixels) << "the last frame is the last look";
}

INSTANTIATE_TEST_SUITE_P(Paces, CapturePace,
                         ::testing::Values(Pace{1, 1000}, Pace{10, 1000}, Pace{7, 1013},
                                           Pace{20, 1010}, Pace{3, 50}));

}  // namespace
