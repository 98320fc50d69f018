// The window host on a real X server: a private Xvfb, with and without
// shared memory, read back through the host's own connection.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/hosts/factories.h"
#include "platform/hosts/live_clock.h"
#include "platform/machine/machine.h"
#include "platform/machine/render.h"
#include "platform/pc.h"
#include "tests/support/xvfb.h"

// Xlib's macros (None, Bool, Status) last: the headers above use the names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace pc {
namespace {

// Runs the window host against a private X server and checks both directions: pixels out to the
// window and keys in from the server. The fixture starts the server, points SDL at it through the
// environment, makes the host, and takes the X connection and window id out of SDL. shows() then
// drives the host until window_is() finds the window equal to the machine's video memory seen
// through its DAC. The machine and the environment outlive each test, so TearDown detaches the
// host and puts the variables back.
struct Setup {
  const char* name;
  bool shm;          // the server has MIT-SHM
  int visual_class;  // of the window: SDL takes DirectColor unless told not to
};

// Xlib passes an error handler no user data, so the count is a global. Xlib's default handler ends
// the process; this one returns, and the caller looks at the count.
int x_errors = 0;
int note_x_error(Display*, XErrorEvent*) {
  ++x_errors;
  return 0;
}

// An environment variable set for a test and put back after it.
class EnvVar {
 public:
  explicit EnvVar(const char* name) : name_(name) {
    // Copied, because a later setenv may invalidate the pointer getenv returned.
    if (const char* v = std::getenv(name)) saved_ = v;
  }
  void set(const std::string& value) { setenv(name_, value.c_str(), 1); }
  // A variable that was unset is unset again, not left empty. Calling this without a set() before
  // it just writes back the old state.
  void restore() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

class XWindowTest : public ::testing::TestWithParam<Setup> {
 protected:
  // The variables must be set before make_sdl_host, as SDL reads them when it picks its driver and
  // display. A failed ASSERT or a skip leaves this function early but TearDown still runs, so
  // members may be null there.
  void SetUp() override {
    if (!support::Xvfb::installed()) GTEST_SKIP() << support::Xvfb::kPath << " is not installed";
    ASSERT_TRUE(xvfb_.start(GetParam().shm)) << "cannot run " << support::Xvfb::kPath;
    display_name_ = xvfb_.display();
    display_env_.set(display_name_);
    driver_env_.set("x11");
    if (GetParam().visual_class == TrueColor) no_direct_env_.set("1");
    HostOptions o;
    o.scale = 2;
    std::string error;
    host_ = make_sdl_host(o, error);
    ASSERT_NE(host_, nullptr) << error;
    reset_machine(host_.get());
    // SDL numbers its windows from 1, so trying the ids in turn finds the host's window without
    // asking the host for it.
    for (Uint32 id = 1; id < 100 && !window_; ++id) window_ = SDL_GetWindowFromID(id);
    ASSERT_NE(window_, nullptr);
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks the caller's version, so it is filled in first.
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info)) << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    display_ = info.info.x11.display;
    xwindow_ = info.info.x11.window;
    // The set-up is what the case says it is.
    ASSERT_EQ(XShmQueryExtension(display_) != 0, GetParam().shm);
    XWindowAttributes wa;
    ASSERT_TRUE(XGetWindowAttributes(display_, xwindow_, &wa));
    ASSERT_EQ(wa.visual->c_class, GetParam().visual_class);
    // window_is() takes pixels apart at bits 16, 8 and 0, which holds only for these masks.
    ASSERT_EQ(wa.visual->red_mask, 0xff0000u);
    ASSERT_EQ(wa.visual->green_mask, 0xff00u);
    ASSERT_EQ(wa.visual->blue_mask, 0xffu);
  }

  void TearDown() override {
    // The global machine must not keep a pointer to a host about to be destroyed. The server stops
    // after the clients are gone, since Xlib ends the process when it finds its connection lost.
    if (host_) machine().host = nullptr;
    host_.reset();
    if (input_) XCloseDisplay(input_);
    xvfb_.stop(SIGTERM);
    display_env_.restore();
    driver_env_.restore();
    no_direct_env_.restore();
  }

  // What the window should show: the screen at scale k with its top left
  // corner at (x, y), black around it.
  struct Placement {
    int win_w, win_h;
    int x, y, k;
  };

  // Polls and waits for frames until the window shows the machine's screen
  // as placed, or a second or two has passed.
  ::testing::AssertionResult shows(const Placement& p) {
    // The deadline is tested after a comparison, so there is at least one, and the last mismatch
    // is what the caller reports.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    ::testing::AssertionResult last = ::testing::AssertionFailure();
    do {
      host_->poll();
      host_->wait_until(host_->now() + 2 * kFramePeriod);
      last = window_is(p);
    } while (!last && std::chrono::steady_clock::now() < deadline);
    return last;
  }

  // The colours the window's pixels show, a component at a time: a
  // DirectColor window's pass through its colormap.
  std::array<std::array<uint32_t, 256>, 3> shown_components(Colormap map) {
    std::array<XColor, 256> cells;
    // The same index in all three fields lets one query read all three ramps: i = 5 asks for
    // 0x050505. XColor components have 16 bits; the shifts below keep the top 8 and put each in
    // its place, ready to be ORed together.
    for (unsigned i = 0; i < 256; ++i) cells[i].pixel = i * 0x010101u;
    XQueryColors(display_, map, cells.data(), 256);
    std::array<std::array<uint32_t, 256>, 3> out;
    for (unsigned i = 0; i < 256; ++i) {
      out[0][i] = uint32_t(cells[i].red >> 8) << 16;
      out[1][i] = uint32_t(cells[i].green >> 8) << 8;
      out[2][i] = cells[i].blue >> 8;
    }
    return out;
  }

  // Every pixel of the window as the server shows it.
  ::testing::AssertionResult window_is(const Placement& p) {
    XSync(display_, False);  // the host's requests are done
    XWindowAttributes wa;
    if (!XGetWindowAttributes(display_, xwindow_, &wa))
      return ::testing::AssertionFailure() << "no window attributes";
    // Checked before XGetImage, which fails with an error for an area outside the window. While a
    // resize is still under way this fails, and shows() tries again.
    if (wa.width != p.win_w || wa.height != p.win_h)
      return ::testing::AssertionFailure() << "window " << wa.width << "x" << wa.height;
    const auto components = shown_components(wa.colormap);
    x_errors = 0;
    auto* previous = XSetErrorHandler(note_x_error);
    XImage* image = XGetImage(display_, xwindow_, 0, 0, unsigned(p.win_w), unsigned(p.win_h),
                              AllPlanes, ZPixmap);
    // Brings in any outstanding error while the counting handler is still installed.
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (!image || x_errors) {
      if (image) XDestroyImage(image);
      return ::testing::AssertionFailure() << "XGetImage failed";
    }
    const Machine& m = machine();
    const std::array<uint32_t, 256> lut = dac_colours(m.dac);
    const int w = m.video.width, h = m.video.height;
    int wrong = 0;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (int y = 0; y < p.win_h; ++y)
      for (int x = 0; x < p.win_w; ++x) {
        // With the screen at (10, 20) and scale 2, window pixel (13, 25) gives sx 3, sy 5, so
        // column 1 of row 2. The tests for negative values come before the division, which rounds
        // towards zero: -1 / 2 would pass for column 0.
        const int sx = x - p.x, sy = y - p.y;
        uint32_t want = 0;
        if (sx >= 0 && sy >= 0 && sx < w * p.k && sy < h * p.k)
          want = lut[m.video.vram[size_t(sy / p.k) * m.video.bytes_per_line + sx / p.k]];
        const unsigned long pixel = XGetPixel(image, x, y);
        const uint32_t got = components[0][(pixel >> 16) & 0xFF] |
                             components[1][(pixel >> 8) & 0xFF] | components[2][pixel & 0xFF];
        if (got == want) continue;
        // Only the first wrong pixel replaces the result; doing it again would drop the notes
        // gathered so far.
        if (wrong++ == 0) result = ::testing::AssertionFailure();
        if (wrong <= 5) {
          char note[64];
          std::snprintf(note, sizeof note, "(%d,%d) shows %06x for %06x; ", x, y, got, want);
          result << note;
        }
      }
    XDestroyImage(image);
    if (wrong) result << wrong << " pixels wrong";
    return result;
  }

  // Copies the values and leaves the buffer as it is, so it can be called repeatedly while
  // waiting.
  std::vector<int> bytes() {
    std::vector<int> out;
    for (const Keyboard::Byte& b : machine().keyboard.bytes) out.push_back(b.value);
    return out;
  }

  std::unique_ptr<Host> host_;
  SDL_Window* window_ = nullptr;
  Display* display_ = nullptr;  // the host's own connection
  Window xwindow_ = 0;
  // Null except in the key test, which opens it.
  Display* input_ = nullptr;  // another client's, for input
  support::Xvfb xvfb_;
  std::string display_name_;
  EnvVar display_env_{"DISPLAY"}, driver_env_{"SDL_VIDEODRIVER"},
      no_direct_env_{"SDL_VIDEO_X11_NODIRECTCOLOR"};
};

// A pixel the program writes through a window bank, which marks the bank.
void poke(Machine& m, int x, int y, uint8_t v) {
  // Writing to vram directly bypasses the machine's own marking, so the bit is set here. The mask
  // is 32 bits wide, so the offset must lie in the first 32 banks.
  const uint32_t at = uint32_t(y) * m.video.bytes_per_line + uint32_t(x);
  m.video.vram[at] = v;
  m.video.touched_banks |= 1u << (at / Video::kWindowBytes);
}

// Three bytes an entry, so entry 9 is at 27 to 29. Components run from 0 to 63. Nothing is marked
// here, unlike in poke().
void set_entry(Machine& m, int i, uint8_t r, uint8_t g, uint8_t b) {
  m.dac.rgb[size_t(i) * 3] = r;
  m.dac.rgb[size_t(i) * 3 + 1] = g;
  m.dac.rgb[size_t(i) * 3 + 2] = b;
}

TEST_P(XWindowTest, WindowShowsTheScreen) {
  Regs r;
  r.ax = 0x4F02;
  r.bx = 0x101;  // 640 x 480, 256 colours
  int86(0x10, r);
  struct Step {
    const char* what;
    std::function<void(Machine&)> change;
    Placement shown;
  };
  // At scale 2 the 640 x 480 screen takes 1280 x 960. The bigger window has 20 columns and 40 rows
  // to spare, half on each side: 10 and 20.
  const Placement at_start{1280, 960, 0, 0, 2}, bigger{1300, 1000, 10, 20, 2};
  const Step steps[] = {
      {"first picture",
       [](Machine& m) {
         // The index wraps at 256, so each of these rows shows every DAC entry at least twice.
         for (int y = 0; y < 4; ++y)
           for (int x = 0; x < 640; ++x) poke(m, x, y, uint8_t(x));
         set_entry(m, 9, 63, 0, 33);
         for (int y = 200; y < 208; ++y)
           for (int x = 300; x < 308; ++x) poke(m, x, y, 9);
         poke(m, 639, 479, 15);
       },
       at_start},
      {"a few bytes",
       [](Machine& m) {
         // Single pixels in rows far apart; what earlier steps drew must still be there, as the
         // whole window is compared.
         poke(m, 5, 0, 9);
         poke(m, 100, 300, 200);
         poke(m, 0, 479, 9);
       },
       at_start},
      {"a DAC entry", [](Machine& m) { set_entry(m, 9, 0, 40, 1); }, at_start},
      {"a bigger window", [this](Machine&) { SDL_SetWindowSize(window_, 1300, 1000); }, bigger},
      {"a few bytes in the bigger window",
       [](Machine& m) {
         poke(m, 639, 0, 9);
         poke(m, 320, 240, 15);
       },
       bigger},
  };
  // The steps build on one another's screen, so their order matters.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change(machine());
    EXPECT_TRUE(shows(s.shown));
  }
}

TEST_P(XWindowTest, KeysFromTheServerReachTheKeyboardBuffer) {
  input_ = XOpenDisplay(display_name_.c_str());
  ASSERT_NE(input_, nullptr);
  int event = 0, error = 0, major = 0, minor = 0;
  ASSERT_TRUE(XTestQueryExtension(input_, &event, &error, &major, &minor));
  XWindowAttributes wa;
  ASSERT_TRUE(XGetWindowAttributes(input_, xwindow_, &wa));
  // Setting the focus on a window that is not viewable is an X error.
  ASSERT_EQ(wa.map_state, IsViewable);
  XSetInputFocus(input_, xwindow_, RevertToPointerRoot, CurrentTime);
  // The server has handled the focus request before any key is sent.
  XSync(input_, False);
  struct Case {
    KeySym key;
    std::vector<int> want;
  };
  // Up has no character, so it arrives as a zero and then its scan code, 72.
  const Case cases[] = {{XK_Escape, {27}}, {XK_Up, {0, 72}}, {XK_a, {'a'}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(XKeysymToString(c.key));
    machine().keyboard.bytes.clear();
    // XTest presses keys, not symbols; 0 means that no key of the server's keyboard gives this
    // symbol.
    const KeyCode code = XKeysymToKeycode(input_, c.key);
    ASSERT_NE(code, 0);
    XTestFakeKeyEvent(input_, code, True, CurrentTime);
    // Without the release the key would stay down and could repeat into the next case.
    XTestFakeKeyEvent(input_, code, False, CurrentTime);
    XSync(input_, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Stops once enough bytes have come; the comparison after it also catches wrong or surplus
    // ones.
    while (bytes().size() < c.want.size() && std::chrono::steady_clock::now() < deadline) {
      host_->wait_input_until(host_->now() + std::chrono::milliseconds(500));
      host_->poll();
    }
    EXPECT_EQ(bytes(), c.want);
  }
}

// The names become part of the test names, so they must be distinct and made of letters, digits or
// underscores.
const Setup kSetups[] = {
    {"Shm", true, DirectColor}, {"ShmTrueColor", true, TrueColor}, {"NoShm", false, DirectColor}};
INSTANTIATE_TEST_SUITE_P(Setups, XWindowTest, ::testing::ValuesIn(kSetups),
                         [](const ::testing::TestParamInfo<Setup>& i) { return i.param.name; });

}  // namespace
}  // namespace pc
