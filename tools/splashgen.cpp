// Paints the splash picture of the radar program: a radar station at dusk, 640 x 480 palette
// indices of the splash palette, rows from the top, no header.
//   splashgen FILE         writes the picture to FILE
//   splashgen --last FILE  moves the section .splash of the program file FILE to its end
#include <elf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "veko/veko_0.h"

namespace {

// One byte per pixel, so W * H is also the file size; main checks it against kSplashBytes at
// compile time.
constexpr int W = 640, H = 480;
// The far hills' edge swings between rows 316 and 348, so the sky is painted 20 rows past this one
// to leave no gap.
constexpr int kHorizon = 340;
constexpr double kPi = 3.14159265358979323846;

using namespace splash;

// Pixels lie row by row from the top. Since put drops whatever falls outside, the painters may run
// over the edges without checks of their own.
class Canvas {
 public:
  Canvas() : px_(size_t(W) * H, kBlack) {}
  const std::vector<uint8_t>& pixels() const { return px_; }

  void put(int x, int y, int c) {
    if (x >= 0 && x < W && y >= 0 && y < H) px_[size_t(y) * W + size_t(x)] = uint8_t(c);
  }
  int get(int x, int y) const {
    return x >= 0 && x < W && y >= 0 && y < H ? px_[size_t(y) * W + size_t(x)] : kBlack;
  }
  // Ramp of n entries from first, at fraction t (0..1), ordered-dithered between steps.
  static int ramp(int first, int n, double t, int x, int y) {
    // Thresholds 0 to 15 repeat every 4 x 4 pixels. With n = 32 and t = 0.5, v is 15.5 and the
    // fraction counts as 8, so the 8 pixels with thresholds 0 to 7 take entry 16 and the others
    // entry 15.
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const double v = std::clamp(t, 0.0, 1.0) * (n - 1);
    int base = int(v);
    if ((v - base) * 16 > bayer[y & 3][x & 3] + 0.5) ++base;
    return first + std::min(base, n - 1);
  }
  void line(double x0, double y0, double x1, double y1, int c) {
    // One step more than the longer axis needs: neighbouring points are less than a pixel apart,
    // and a line of zero length still has a nonzero divisor.
    const int steps = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
      const double t = double(i) / steps;
      put(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), c);
    }
  }
  // The second line is shifted in x only, which thickens steep lines; a level one would just grow
  // a pixel longer.
  void thick_line(double x0, double y0, double x1, double y1, int c) {
    line(x0, y0, x1, y1, c);
    line(x0 + 1, y0, x1 + 1, y1, c);
  }
  // Both corners are included, so rect(0, 0, 1, 1, c) fills four pixels.
  void rect(int x0, int y0, int x1, int y1, int c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) put(x, y, c);
  }

 private:
  std::vector<uint8_t> px_;
};

// A small fixed generator, so every build paints the same picture.
struct Lcg {
  uint32_t s = 20011017u;
  int next(int n) {
    s = s * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so the lowest 8 are dropped.
    // The result is 0 to n - 1, and n must be positive.
    return int((s >> 8) % uint32_t(n));
  }
};

double far_hill(int x) {
  return kHorizon - 8 + 10 * std::sin(x / 57.0) + 6 * std::sin(x / 23.0 + 1.0);
}
// Stays between rows 366 and 404, below the lowest point of far_hill, so a strip of the far hills
// shows everywhere.
double near_hill(int x) {
  return 385 + 14 * std::sin(x / 90.0 + 2.0) + 5 * std::sin(x / 31.0);
}

void sky(Canvas& c) {
  for (int y = 0; y < kHorizon + 20; ++y)
    for (int x = 0; x < W; ++x) c.put(x, y, Canvas::ramp(kSky, 32, double(y) / kHorizon, x, y));
  Lcg rng;
  for (int i = 0; i < 220; ++i) {
    // Every draw advances the one sequence, so adding, removing or reordering a call to next
    // changes all the stars after it.
    const int x = rng.next(W), y = rng.next(240);
    const int star = rng.next(5) == 0 ? kStar : kStar + 1;
    c.put(x, y, star);
    if (rng.next(9) == 0) {
      c.put(x - 1, y, kStar + 1);
      c.put(x + 1, y, kStar + 1);
      c.put(x, y - 1, kStar + 1);
      c.put(x, y + 1, kStar + 1);
    }
  }
}

void moon(Canvas& c) {
  const int cx = 560, cy = 72, r = 30;
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      if (d > r) continue;
      // Lit from the lower left.
      const double light = 0.55 + 0.45 * ((cx - x) * 0.6 + (y - cy) * 0.8) / r;
      c.put(x, y, Canvas::ramp(104, 7, light, x, y));
    }
  // Centre x, centre y and radius. Each crater lowers the index already on the canvas by 2, which
  // keeps the disc's shading but requires the disc to be painted first.
  const int craters[4][3] = {{548, 62, 6}, {570, 84, 4}, {566, 60, 3}, {552, 86, 3}};
  for (const auto& k : craters)
    for (int y = k[1] - k[2]; y <= k[1] + k[2]; ++y)
      for (int x = k[0] - k[2]; x <= k[0] + k[2]; ++x)
        if (std::hypot(x - k[0], y - k[1]) <= k[2]) c.put(x, y, c.get(x, y) - 2);
}

// Rings of the beam spreading from the antenna across the sky.
void waves(Canvas& c, double ax, double ay) {
  for (int k = 0; k < 6; ++k) {
    const double r = 70 + 48 * k;
    const int color = kScope + 10 - k;
    // Rows grow downwards, so negative angles point up. At the largest radius, 310, a step of 0.15
    // degrees is about 0.8 pixels, which leaves no holes in the ring.
    for (double a = -70; a <= 15; a += 0.15) {
      const double t = a * kPi / 180;
      const int x = int(std::lround(ax + r * std::cos(t))),
                y = int(std::lround(ay + r * std::sin(t)));
      if (y < far_hill(x) - 4) {
        c.put(x, y, color);
        c.put(x, y + 1, color - 3);
      }
    }
  }
}

// The far hills are filled down to the bottom edge and the near hills then painted over them. The
// near ramp reaches its last entry 90 rows below the edge.
void land(Canvas& c) {
  for (int x = 0; x < W; ++x) {
    const int top = int(far_hill(x));
    for (int y = top; y < H; ++y) c.put(x, y, y == top ? kHill + 3 : kHill + 1);
  }
  for (int x = 0; x < W; ++x) {
    const int top = int(near_hill(x));
    for (int y = top; y < H; ++y)
      c.put(x, y, y == top ? kHill + 6 : Canvas::ramp(kHill + 2, 5, (y - top) / 90.0, x, y));
  }
}

void tower(Canvas& c) {
  const double base = near_hill(95) + 6, top = 222;
  c.thick_line(66, base, 86, top, kMetal + 5);
  c.thick_line(124, base, 104, top, kMetal + 3);
  // Bracing between the legs.
  for (double y = top + 8; y < base - 10; y += 26) {
    // t0 and t1 are the fractions of the tower's height at a panel's upper and lower edge. Each
    // leg spreads 20 columns on the way down: at 0 the legs stand at 86 and 104, at 1 at 66 and
    // 124.
    const double t0 = (y - top) / (base - top), t1 = (y + 26 - top) / (base - top);
    const double l0 = 86 - 20 * t0, r0 = 104 + 20 * t0;
    const double l1 = 86 - 20 * t1, r1 = 104 + 20 * t1;
    c.line(l0, y, r1, std::min(y + 26, base), kMetal + 2);
    c.line(r0, y, l1, std::min(y + 26, base), kMetal + 2);
    c.line(l0, y, r0, y, kMetal + 4);
  }
  c.rect(80, int(top) - 4, 110, int(top), kMetal + 6);
  c.rect(93, int(top) - 16, 97, int(top) - 4, kMetal + 4);
  // The dish, tilted towards the upper right, lit from the moon's side.
  const double cx = 96, cy = 190, ra = 40, rb = 14, tilt = -28 * kPi / 180;
  for (int y = int(cy - ra); y <= int(cy + ra); ++y)
    for (int x = int(cx - ra); x <= int(cx + ra); ++x) {
      const double dx = x - cx, dy = y - cy;
      // u and v are the offsets along the ellipse's long and short axes, and e is 1 on its edge.
      // The scanned square uses the longer half-axis, so it holds the ellipse at any tilt.
      const double u = dx * std::cos(tilt) + dy * std::sin(tilt);
      const double v = -dx * std::sin(tilt) + dy * std::cos(tilt);
      const double e = (u * u) / (ra * ra) + (v * v) / (rb * rb);
      if (e > 1) continue;
      const int color =
          e > 0.8 ? kMetal + 7 : Canvas::ramp(kMetal + 1, 6, 0.5 - v / (2 * rb), x, y);
      c.put(x, y, color);
    }
  const double fx = cx + 34 * std::sin(-tilt) * 0.6, fy = cy - 34 * std::cos(tilt) * 0.6;
  c.line(cx, cy, fx, fy, kMetal + 7);
  c.rect(int(fx) - 1, int(fy) - 1, int(fx) + 1, int(fy) + 1, kMetal + 7);
  // These rows lie inside the dish, so the beacon has to be painted after it.
  c.rect(94, int(top) - 26, 96, int(top) - 24, kBeacon);
}

void station(Canvas& c) {
  const int x0 = 506, x1 = 626, y0 = 318, y1 = 392;
  c.rect(x0, y0, x1, y1, kMetal + 1);
  c.rect(x0, y0, x1, y0 + 2, kMetal + 4);
  Lcg rng;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 6; ++col) {
      const int wx = x0 + 8 + col * 19, wy = y0 + 12 + row * 20;
      const int lit = rng.next(4);
      // A draw of 0 leaves the window dark; 1 and 2 pick kWindow + 1 and + 2, and 3 picks kWindow
      // itself.
      c.rect(wx, wy, wx + 9, wy + 9, lit == 0 ? kMetal : kWindow + (lit == 3 ? 0 : lit));
    }
  // The door cuts into two windows of the bottom row and so must follow them.
  c.rect(x0 + 50, y1 - 22, x0 + 68, y1, kMetal);
  // Radome: half a sphere with its panel seams.
  const int cx = 566, cy = y0, r = 48;
  for (int y = cy - r; y <= cy; ++y)
    for (int x = cx - r; x <= cx + r; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      if (d > r) continue;
      // How far the sphere's surface faces the viewer: 1 at the centre, 0 at the rim. The light is
      // thus 0.8 in the middle and 0.55 at the left rim, while the right rim falls below 0 and is
      // clamped by ramp.
      const double nz = std::sqrt(std::max(0.0, 1 - (d * d) / (r * r)));
      const double light = 0.25 + 0.55 * nz + 0.3 * (cx - x) / r;
      c.put(x, y, Canvas::ramp(kMetal + 1, 7, light, x, y));
    }
  // Seams from the base to the top first, then level ones, each as wide as the circle at its
  // height.
  for (int k = 1; k < 6; ++k) {
    const double a = k * kPi / 6;
    for (double t = 0; t <= kPi / 2; t += 0.01)
      c.put(int(cx + r * std::cos(a) * std::cos(t)), int(cy - r * std::sin(t)), kMetal + 2);
  }
  for (int k = 1; k < 4; ++k) {
    const double yy = cy - r * std::sin(k * kPi / 8);
    const double half = std::sqrt(r * r - (cy - yy) * (cy - yy));
    c.line(cx - half, yy, cx + half, yy, kMetal + 2);
  }
  c.rect(cx - 1, cy - r - 10, cx + 1, cy - r, kMetal + 5);
  c.rect(cx - 1, cy - r - 13, cx + 1, cy - r - 11, kBeacon);
}

// A plan-position scope on a console at the foot of the tower.
void scope(Canvas& c) {
  const int cx = 200, cy = 446, r = 26;
  c.rect(cx - r - 8, cy - r - 8, cx + r + 8, H - 1, kMetal + 1);
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      if (d > r) continue;
      // The angle past the beam, which stands at 0.6 radians, clockwise on the screen. The glow
      // fades to nothing over 2.5 radians: at 1.25 it is 0.5, giving kScope + 4.
      double a = std::atan2(y - cy, x - cx) - 0.6;
      while (a < 0) a += 2 * kPi;
      const double glow = std::max(0.0, 1 - a / 2.5);
      int color = kScope + int(glow * 9);
      // Range rings at radii 9 and 18; the max keeps them from dimming the brighter part of the
      // sweep.
      if (std::fabs(d - 9) < 0.5 || std::fabs(d - 18) < 0.5) color = std::max(color, kScope + 6);
      c.put(x, y, color);
    }
  const int blips[3][2] = {{cx + 12, cy - 6}, {cx - 8, cy + 14}, {cx + 4, cy + 16}};
  for (const auto& b : blips) c.rect(b[0], b[1], b[0] + 1, b[1] + 1, kScope + 15);
}

// Painted from back to front, as each step overwrites what lies under it.
std::vector<uint8_t> paint() {
  Canvas c;
  sky(c);
  moon(c);
  waves(c, 110, 180);
  land(c);
  tower(c);
  station(c);
  scope(c);
  return c.pixels();
}

// The ELF64 file `elf` with its section .splash moved behind the section headers, so that the
// picture is both the file's tail and a section that a strip keeps. Empty when the section is
// not there, or a segment or the headers come before its end.
std::vector<char> splash_last(const std::vector<char>& elf) {
  Elf64_Ehdr eh;
  if (elf.size() < sizeof eh || std::memcmp(elf.data(), ELFMAG, SELFMAG) != 0 ||
      elf[EI_CLASS] != ELFCLASS64)
    return {};
  std::memcpy(&eh, elf.data(), sizeof eh);
  std::vector<Elf64_Shdr> sh(eh.e_shnum);
  const size_t headers = sh.size() * sizeof(Elf64_Shdr);
  // A file without section headers fails here too, as no index is below a count of 0; the search
  // from sh.begin() + 1 relies on that. Testing e_shoff first keeps the subtraction from wrapping.
  if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shstrndx >= sh.size() ||
      eh.e_shoff > elf.size() || headers > elf.size() - eh.e_shoff)
    return {};
  std::memcpy(sh.data(), elf.data() + eh.e_shoff, headers);
  const Elf64_Shdr& names = sh[eh.e_shstrndx];
  auto named = [&](const Elf64_Shdr& s) {
    // The comparison includes the closing zero, so a longer name that merely starts with .splash
    // does not match.
    static const char kName[] = ".splash";
    return names.sh_offset + s.sh_name + sizeof kName <= elf.size() &&
           std::memcmp(elf.data() + names.sh_offset + s.sh_name, kName, sizeof kName) == 0;
  };
  const auto splash = std::find_if(sh.begin() + 1, sh.end(), named);
  if (splash == sh.end()) return {};
  const size_t at = splash->sh_offset, n = splash->sh_size;
  // A file that was already moved has its picture behind the headers and is refused here.
  if (at + n > eh.e_shoff) return {};
  for (int i = 0; i < eh.e_phnum; ++i) {
    Elf64_Phdr ph;
    const size_t p = eh.e_phoff + size_t(i) * sizeof ph;
    if (p + sizeof ph > elf.size()) return {};
    std::memcpy(&ph, elf.data() + p, sizeof ph);
    // Program headers are copied unchanged, so no segment's file bytes may lie where data shifts.
    if (ph.p_offset + ph.p_filesz > at) return {};
  }
  // What lay between the picture and the headers moves down; what followed them is dropped.
  std::vector<char> out(elf.begin(), elf.begin() + long(at));
  out.insert(out.end(), elf.begin() + long(at + n), elf.begin() + long(eh.e_shoff));
  // Aligns the header table to 8 bytes: 1001 becomes 1008.
  out.resize((out.size() + 7) / 8 * 8);
  for (Elf64_Shdr& s : sh)
    if (&s != &*splash && s.sh_type != SHT_NOBITS && s.sh_offset >= at + n) s.sh_offset -= n;
  // With the picture at 1000, 200 bytes long, and 5 headers at 1300, 1100 bytes remain, padded to
  // 1104. The headers go there, take 320 bytes, and the picture follows at 1424.
  eh.e_shoff = out.size();
  splash->sh_offset = out.size() + headers;
  std::memcpy(out.data(), &eh, sizeof eh);
  const char* h = reinterpret_cast<const char*>(sh.data());
  out.insert(out.end(), h, h + headers);
  out.insert(out.end(), elf.begin() + long(at), elf.begin() + long(at + n));
  return out;
}

int move_splash_last(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> elf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::vector<char> out = splash_last(elf);
  // A file that cannot be opened reads as empty and ends up here as well.
  if (!in || out.empty()) {
    std::fprintf(stderr, "%s: no ELF64 file with a section .splash before its headers\n", path);
    return 1;
  }
  // The same path is truncated only now, with the whole result in memory, so a refused file stays
  // as it was.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(out.data(), std::streamsize(out.size()));
  // Closing writes out the buffered rest, so the check must come after it.
  f.close();
  if (!f) {
    std::perror(path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--last") == 0) return move_splash_last(argv[2]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: splashgen FILE | splashgen --last FILE\n");
    return 2;
  }
  const char* path = argv[1];
  const std::vector<uint8_t> picture = paint();
  static_assert(W * H == kSplashBytes);
  FILE* f = std::fopen(path, "wb");
  if (!f) {
    std::perror(path);
    return 1;
  }
  const bool ok = std::fwrite(picture.data(), 1, picture.size(), f) == picture.size();
  // fclose comes first in the condition so that the file is closed even after a short write, and
  // errors from the final flush count too.
  if (std::fclose(f) != 0 || !ok) {
    std::perror(path);
    return 1;
  }
  return 0;
}
