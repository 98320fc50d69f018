// Paints the desktop icon: the scan displays' radar dish (XEL) in the working palette, scaled
// to SIZE x SIZE with its transparent colour as transparency.
//   icongen SIZE FILE.png
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/hosts/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/machine/render.h"
#include "svga/workpal.h"
#include "veko/xel.h"

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "usage: icongen SIZE FILE.png\n");
    return 2;
  }
  std::string error;
  const std::unique_ptr<pc::HeadlessHost> host = pc::HeadlessHost::from_script("", error);
  pc::reset_machine(host.get());
  setRGBpalette();
  const auto& dac = pc::machine().dac.rgb;
  constexpr int kSide = 32, kSub = 4;  // source side, samples per output pixel and axis
  const unsigned char clear = XEL[0][0];
  pc::Frame f;
  f.width = f.height = size;
  f.alpha = true;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The mean of kSub x kSub samples, weighted by coverage.
      unsigned sum[3] = {}, covered = 0;
      for (int j = 0; j < kSub; ++j)
        for (int i = 0; i < kSub; ++i) {
          const int sx = (x * kSub + i) * kSide / (size * kSub);
          const int sy = (y * kSub + j) * kSide / (size * kSub);
          const unsigned char c = XEL[sy][sx];
          if (c == clear) continue;
          ++covered;
          for (int k = 0; k < 3; ++k) sum[k] += (dac[c * 3 + k] << 2) | (dac[c * 3 + k] >> 4);
        }
      uint32_t p = 0;
      if (covered) {
        p = (covered * 255u / (kSub * kSub)) << 24;
        for (int k = 0; k < 3; ++k) p |= (sum[k] / covered) << (16 - 8 * k);
      }
      f.pixels.push_back(p);
    }
  if (!pc::write_png(argv[2], f)) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
