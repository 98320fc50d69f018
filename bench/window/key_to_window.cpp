// Key to window: the time from a key sent through XTEST until the window's
// pixels change in any of the given areas, read back with XGetImage.
//   key_to_window WINDOW KEY ROUNDS CALM_MS X,Y,W,H...
// WINDOW is the X window's id, KEY a keysym name (Tab), CALM_MS the pause
// before each key. Prints each round's milliseconds, then the median.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Area {
  int x, y, w, h;
};

std::vector<char> grab(Display* d, Window w, const std::vector<Area>& areas) {
  std::vector<char> out;
  for (const Area& a : areas) {
    XImage* im = XGetImage(d, w, a.x, a.y, unsigned(a.w), unsigned(a.h), AllPlanes, ZPixmap);
    if (!im) continue;
    for (int y = 0; y < a.h; ++y) {
      const char* row = im->data + size_t(y) * im->bytes_per_line;
      out.insert(out.end(), row, row + size_t(a.w) * size_t(im->bits_per_pixel / 8));
    }
    XDestroyImage(im);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s WINDOW KEY ROUNDS CALM_MS X,Y,W,H...\n", argv[0]);
    return 2;
  }
  const Window win = Window(std::strtoul(argv[1], nullptr, 0));
  const KeySym sym = XStringToKeysym(argv[2]);
  const int rounds = std::atoi(argv[3]);
  const auto calm = std::chrono::milliseconds(std::atoi(argv[4]));
  std::vector<Area> areas;
  for (int i = 5; i < argc; ++i) {
    Area a{};
    if (std::sscanf(argv[i], "%d,%d,%d,%d", &a.x, &a.y, &a.w, &a.h) != 4) return 2;
    areas.push_back(a);
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d || sym == NoSymbol) {
    std::fprintf(stderr, "no display, or no key %s\n", argv[2]);
    return 1;
  }
  const KeyCode code = XKeysymToKeycode(d, sym);
  XSetInputFocus(d, win, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
  using clock = std::chrono::steady_clock;
  std::vector<double> got;
  for (int r = 0; r < rounds; ++r) {
    std::this_thread::sleep_for(calm);
    const std::vector<char> before = grab(d, win, areas);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
    const auto t0 = clock::now();
    while (clock::now() - t0 < std::chrono::seconds(2))
      if (grab(d, win, areas) != before) {
        got.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
        std::printf("%.2f\n", got.back());
        break;
      }
  }
  XCloseDisplay(d);
  if (got.empty()) return 1;
  std::sort(got.begin(), got.end());
  std::printf("median of %zu of %d: %.2f ms (min %.2f, max %.2f)\n", got.size(), rounds,
              got[got.size() / 2], got.front(), got.back());
  return 0;
}
