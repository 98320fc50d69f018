// The window host end to end on SDL's offscreen video driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include "base/tcvn3.h"
#include "base/tcvn3_text.h"
#include "platform/hosts/factories.h"
#include "platform/hosts/live_clock.h"
#include "platform/hosts/selection.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"
#include "tests/support/temp_folder.h"

namespace pc {
namespace {

using namespace std::chrono_literals;

TEST(SdlHostStart, WithoutADisplayPointsToTheHeadlessHost) {
  const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    // The value is copied before unsetenv, which may make the pointer from getenv invalid. had
    // keeps a variable that was unset apart from one that was empty, so the loop at the end
    // restores only what existed.
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
    unsetenv(names[i]);
  }
  std::string error;
  EXPECT_EQ(make_sdl_host(HostOptions{}, error), nullptr);
  EXPECT_NE(error.find("--host=headless"), std::string::npos) << error;
  for (int i = 0; i < 3; ++i)
    if (had[i]) setenv(names[i], saved[i].c_str(), 1);
}

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drivers are a build choice of SDL, so the list is searched and the tests are skipped where
    // offscreen is missing.
    bool offscreen = false;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
      offscreen |= std::string(SDL_GetVideoDriver(i)) == "offscreen";
    if (!offscreen) GTEST_SKIP() << "this SDL has no offscreen video driver";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The window's pixels stay in memory, as the host has them on X11; a GL framebuffer
    // would load the GL drivers, which SDL unloads again with their leaks.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    HostOptions o;
    o.scale = 2;
    std::string error;
    // Taken before the host exists, so real_us never counts less time than has passed since the
    // host's start.
    created_ = std::chrono::steady_clock::now();
    host_ = make_sdl_host(o, error);
    ASSERT_NE(host_, nullptr) << error;
    // The machine gets a plain pointer; host_ remains the owner.
    reset_machine(host_.get());
    // Finds the host's window from outside by trying SDL's window ids upward from 1.
    for (Uint32 id = 1; id < 100 && !window_; ++id) window_ = SDL_GetWindowFromID(id);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // The machine's pointer is cleared before the host is destroyed, so it never points to a dead
    // host. After a skip host_ is null and there is nothing to clear.
    if (host_) machine().host = nullptr;
    host_.reset();
  }

  void set_mode(uint16_t mode) {
    Regs r;
    r.ax = mode < 0x100 ? mode : 0x4F02;
    r.bx = mode;
    int86(0x10, r);
  }
  // Lets the host's next poll pump events and present.
  void poll_later() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    host_->poll();
  }
  void push(SDL_Event e) {
    e.key.windowID = SDL_GetWindowID(window_);
    SDL_PushEvent(&e);
  }
  void key_down(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym = {sc, sym, mod, 0};
    push(e);
  }
  void key_up(SDL_Keycode sym, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym = {sc, sym, 0, 0};
    push(e);
  }
  void text(const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", s);
    push(e);
  }
  void editing(const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::snprintf(e.edit.text, sizeof e.edit.text, "%s", s);
    push(e);
  }
  void mouse(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }
  void button(Uint32 type, Uint8 which, int x, int y, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = clicks;
    push(e);
  }
  // A drag with the left button between two window points.
  void drag(int x0, int y0, int x1, int y1, Uint8 clicks = 1) {
    mouse(x0, y0);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x0, y0, clicks);
    mouse(x1, y1);
    poll_later();
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x1, y1, clicks);
    poll_later();
  }
  // Text mode at --scale=2: cell (col, row) is at window (16 col, 80 + 32 row).
  static int cell_x(int col) { return col * 16 + 4; }
  static int cell_y(int row) { return 80 + row * 32 + 4; }
  // Each character as the code whose glyph draws it.
  void put(int row, int col, std::u32string_view text) {
    const auto& shown = machine().video.unicode;
    for (const char32_t c : text)
      machine().video.text[(row * 80 + col++) * 2] =
          uint8_t(std::find(shown.begin(), shown.end(), c) - shown.begin());
  }
  std::string clipboard() {
    char* raw = SDL_GetClipboardText();
    const std::string s = raw ? raw : "";
    SDL_free(raw);
    return s;
  }
  // Polls until the keys of a paste have come, the program reading each.
  std::string typed(int polls = 40) {
    std::string out;
    for (int i = 0; i < polls; ++i) {
      poll_later();
      EXPECT_LE(machine().keyboard.bytes.size(), 1u);
      for (const int b : bytes()) out += char(b);
      machine().keyboard.bytes.clear();
    }
    return out;
  }
  std::string title() { return SDL_GetWindowTitle(window_); }
  std::vector<int> bytes() {
    std::vector<int> out;
    for (const Keyboard::Byte& b : machine().keyboard.bytes) out.push_back(b.value);
    return out;
  }
  uint32_t window_pixel(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    return static_cast<const uint32_t*>(s->pixels)[size_t(y) * (s->pitch / 4) + x] & 0xFFFFFF;
  }

  // Real time since just before the host started.
  RealTime real_time() const {
    return std::chrono::duration_cast<RealTime>(std::chrono::steady_clock::now() - created_);
  }

  std::unique_ptr<Host> host_;
  SDL_Window* window_ = nullptr;
  std::chrono::steady_clock::time_point created_;
};

TEST_F(SdlHostTest, KeysAndTextReachTheKeyboardBuffer) {
  key_down(SDLK_UP, SDL_SCANCODE_UP);
  key_down(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LALT);
  text("[");  // the same key's text
  key_up(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET);
  text("aă");
  key_down(SDLK_RETURN, SDL_SCANCODE_RETURN);
  poll_later();
  // Alt+[ gives 0, 26 and its own text "[" adds nothing, while the "a" and "ă" after the key's
  // release come through as one byte each.
  EXPECT_EQ(bytes(), (std::vector<int>{0, 72, 0, 26, 'a', uint8_t("ă"_vn[0]), 13}));
}

// SDL on IBus queues Enter, Tab or an arrow before the word it made the input method commit.
TEST_F(SdlHostTest, AKeyThatEndsAnInputMethodsWordComesAfterTheWord) {
  editing("Hà");
  key_down(SDLK_TAB, SDL_SCANCODE_TAB);
  poll_later();
  EXPECT_TRUE(bytes().empty());
  text("Hà");
  editing("");
  key_up(SDLK_TAB, SDL_SCANCODE_TAB);
  key_down(SDLK_UP, SDL_SCANCODE_UP);
  poll_later();
  EXPECT_EQ(bytes(), (std::vector<int>{'H', uint8_t("à"_vn[0]), 9, 0, 72}));

  // A word the input method keeps open: the key comes all the same, a moment later.
  machine().keyboard.bytes.clear();
  editing("x");
  key_down(SDLK_LEFT, SDL_SCANCODE_LEFT);
  key_up(SDLK_LEFT, SDL_SCANCODE_LEFT);
  poll_later();
  EXPECT_TRUE(bytes().empty());
  std::this_thread::sleep_for(150ms);
  poll_later();
  EXPECT_EQ(bytes(), (std::vector<int>{0, 75}));
  // Then keys are not held.
  key_down(SDLK_RETURN, SDL_SCANCODE_RETURN);
  poll_later();
  EXPECT_EQ(bytes(), (std::vector<int>{0, 75, 13}));
}

TEST_F(SdlHostTest, TextTcvn3LacksIsDroppedWithANoteInTheTitle) {
  const std::string name = SDL_GetWindowTitle(window_);
  text("e\xcc\x82\xcc\x81");  // decomposed: one letter, nothing dropped
  poll_later();
  EXPECT_EQ(bytes(), std::vector<int>{uint8_t("ế"_vn[0])});
  EXPECT_EQ(SDL_GetWindowTitle(window_), name);

  text("x\xe2\x82\xac");  // x and the euro sign
  poll_later();
  EXPECT_EQ(bytes(), (std::vector<int>{uint8_t("ế"_vn[0]), 'x'}));
  const std::string noted = SDL_GetWindowTitle(window_);
  EXPECT_EQ(noted.rfind(name, 0), 0u) << noted;
  EXPECT_NE(noted.find("TCVN3"), std::string::npos) << noted;

  // A wait with nothing else to do wakes to put the name back.
  host_->wait_until(host_->now() + 2s);
  EXPECT_EQ(SDL_GetWindowTitle(window_), name);
}

TEST_F(SdlHostTest, MouseLandsOnScreenPixels) {
  struct Case {
    uint16_t mode;
    int x, y, want_x, want_y;
  };
  // At scale 2 the window is 1280 x 960, so (641, 481) halves to (320, 240). Text mode fills 800
  // of the 960 rows, leaving a bar of 80 at the top and bottom: y 879 gives (879 - 80) / 2 = 399,
  // and y 10, inside the top bar, is held at row 0.
  const Case cases[] = {
      {0x101, 641, 481, 320, 240}, {0x101, 1279, 959, 639, 479},
      {0x03, 0, 80, 0, 0},  // text mode: 640 x 400 between bars
      {0x03, 1279, 879, 639, 399}, {0x03, 10, 10, 5, 0},
  };
  for (const Case& c : cases) {
    set_mode(c.mode);
    mouse(c.x, c.y);
    poll_later();
    EXPECT_EQ(machine().mouse.x, c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(machine().mouse.y, c.want_y) << c.x << "," << c.y;
  }
  // The last case left text mode on, so x is 101 / 2 = 50 and y is (301 - 80) / 2 = 110. The right
  // button is bit 1, value 2.
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 101, 301);
  poll_later();
  EXPECT_EQ(machine().mouse.buttons, 2);
  EXPECT_EQ(machine().mouse.x, 50);
  EXPECT_EQ(machine().mouse.y, 110);
}

TEST_F(SdlHostTest, AClickInOneBatchOfEventsReachesTheProgram) {
  Regs r;
  r.ax = 0;  // a program that uses the mouse
  int86(0x33, r);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 100);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 200, 100);
  poll_later();
  r.ax = 3;
  int86(0x33, r);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 100);
  kbhit();
  int86(0x33, r);
  EXPECT_EQ(r.bx, 0);
}

TEST_F(SdlHostTest, APasteIsTypedAKeyAtATimeUpToItsFirstLineEnd) {
  struct Case {
    const char* clip;
    SDL_Keycode sym;
    SDL_Scancode sc;
    uint16_t mod;
    const char* want;  // \r for Enter
    bool cut;
  };
  const Case cases[] = {
      {"Nguyễn Văn Ánh", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT, "Nguyễn Văn ánh", false},
      {"Hà Nội\n", SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL | KMOD_LSHIFT, "Hà Nội\r", false},
      {"một\nhai\nba", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT, "một", true},
  };
  const std::string name = title();
  for (const Case& c : cases) {
    SDL_SetClipboardText(c.clip);
    key_down(c.sym, c.sc, c.mod);
    key_up(c.sym, c.sc);
    EXPECT_EQ(typed(), tcvn3::from_utf8(c.want)) << c.clip;
    EXPECT_EQ(title().find("line end") != std::string::npos, c.cut) << title();
    host_->wait_until(host_->now() + 3100ms);
    EXPECT_EQ(title(), name);
  }
  SDL_SetClipboardText("");
  key_down(SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT);
  EXPECT_EQ(typed(3), "");
  EXPECT_NE(title().find("nothing to paste"), std::string::npos) << title();
}

// A program waiting for a key gets each key of a paste without waiting
// out its time.
TEST_F(SdlHostTest, APasteEndsAWaitForInput) {
  SDL_SetClipboardText("ab");
  key_down(SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT);
  std::string got;
  const MachineTime t0 = host_->now();
  for (int i = 0; i < 2; ++i) {
    host_->wait_input_until(host_->now() + 5s);
    host_->poll();
    for (const int b : bytes()) got += char(b);
    machine().keyboard.bytes.clear();
  }
  EXPECT_EQ(got, "ab");
  EXPECT_LT(host_->now() - t0, 1s);
}

TEST_F(SdlHostTest, TextCellsAreSelectedCopiedAndShownInverted) {
  put(3, 10, U"│ Menu été │");
  put(4, 10, U"│ Xem      │");
  poll_later();
  const uint32_t plain = window_pixel(cell_x(12), cell_y(3));
  drag(cell_x(12), cell_y(3), cell_x(19), cell_y(3));
  EXPECT_EQ(clipboard(), "Menu été");
  EXPECT_EQ(window_pixel(cell_x(12), cell_y(3)), plain ^ 0xFFFFFFu);
  EXPECT_EQ(window_pixel(cell_x(20), cell_y(3)), plain);
  EXPECT_EQ(machine().mouse.buttons, 0);  // the program saw no button
  EXPECT_EQ(machine().mouse.presses[0].n, 0);
#if SDL_VERSION_ATLEAST(2, 26, 0)
  char* primary = SDL_GetPrimarySelectionText();
  EXPECT_STREQ(primary, "Menu été");
  SDL_free(primary);
#endif

  // A double click takes the word; a new press ends the old selection.
  drag(cell_x(13), cell_y(4), cell_x(13), cell_y(4), 2);
  EXPECT_EQ(clipboard(), "Xem");
  EXPECT_EQ(window_pixel(cell_x(12), cell_y(3)), plain);

  // With Ctrl, a block.
  key_down(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
  drag(cell_x(10), cell_y(3), cell_x(21), cell_y(4));
  key_up(SDLK_LCTRL, SDL_SCANCODE_LCTRL);
  EXPECT_EQ(clipboard(), "│ Menu été │\n│ Xem      │");

  // Ctrl+Shift+C: the whole screen.
  key_down(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT);
  poll_later();
  EXPECT_EQ(clipboard(), screen_text(machine()));
  EXPECT_NE(clipboard().find("\n          │ Menu été │\n"), std::string::npos);
  EXPECT_TRUE(bytes().empty());

  // A program that has called the mouse driver keeps the buttons.
  Regs r;
  r.ax = 0;
  int86(0x33, r);
  SDL_SetClipboardText("kept");
  drag(cell_x(12), cell_y(4), cell_x(19), cell_y(4));
  EXPECT_EQ(clipboard(), "kept");
  EXPECT_EQ(machine().mouse.presses[0].n, 1);
}

TEST_F(SdlHostTest, AMiddleClickPastesThePrimarySelectionInTextMode) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
  SDL_SetPrimarySelectionText("Lê");
#endif
  SDL_SetClipboardText("clip");
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 100);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 100, 100);
#if SDL_VERSION_ATLEAST(2, 26, 0)
  EXPECT_EQ(typed(), tcvn3::from_utf8("Lê"));
#else
  EXPECT_EQ(typed(), "clip");
#endif
  EXPECT_EQ(machine().mouse.presses[2].n, 0);
}

// Graphics keep the mouse for the program, and have no text to copy.
TEST_F(SdlHostTest, GraphicsKeepTheMouseAndCopyNothing) {
  set_mode(0x101);
  SDL_SetClipboardText("kept");
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 100);
  drag(100, 100, 300, 200);
  EXPECT_EQ(typed(3), "");
  EXPECT_EQ(machine().mouse.presses[0].n, 1);
  EXPECT_EQ(machine().mouse.presses[2].n, 1);
  key_down(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT);
  poll_later();
  EXPECT_EQ(clipboard(), "kept");
  EXPECT_NE(title().find("no text to copy"), std::string::npos) << title();
  EXPECT_TRUE(bytes().empty());
}

TEST_F(SdlHostTest, WindowShowsTheScreenScaled) {
  set_mode(0x101);
  Machine& m = machine();
  // The palette has three bytes for each entry, with 63 as full strength, so 63 comes out as 0xFF
  // in the window.
  m.dac.rgb[3 * 9] = 63;  // entry 9: red
  m.dac.rgb[3 * 9 + 1] = m.dac.rgb[3 * 9 + 2] = 0;
  m.video.vram[1] = 9;     // pixel (1, 0)
  m.video.vram[640] = 15;  // pixel (0, 1): white
  poll_later();
  // Screen pixel (1, 0) covers window columns 2 and 3 and rows 0 and 1, so two opposite corners
  // are checked.
  EXPECT_EQ(window_pixel(2, 0), 0xFF0000u);
  EXPECT_EQ(window_pixel(3, 1), 0xFF0000u);
  EXPECT_EQ(window_pixel(0, 0), 0u);
  EXPECT_EQ(window_pixel(1, 3), 0xFFFFFFu);

  // A change shows at the next present.
  m.video.vram[1] = 15;
  poll_later();
  EXPECT_EQ(window_pixel(2, 0), 0xFFFFFFu);

  set_mode(0x03);
  m.video.text[0] = 0xDB;  // full block, grey on black
  poll_later();
  EXPECT_EQ(window_pixel(0, 0), 0u);  // bar
  EXPECT_EQ(window_pixel(0, 80), 0xAAAAAAu);
  // A text cell is 8 x 16 pixels, 16 x 32 in the window, so this is the far corner of the first
  // cell, below the 80-row bar.
  EXPECT_EQ(window_pixel(15, 80 + 31), 0xAAAAAAu);
}

TEST_F(SdlHostTest, ClosingTheWindowEndsTheProgramCleanly) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  push(e);
  try {
    // The host picks up window events as real time passes, so kbhit is repeated with short sleeps,
    // up to 1000 times, until it throws Quit.
    for (int i = 0; i < 1000; ++i) {
      kbhit();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "no Quit";
  } catch (const Quit& q) {
    EXPECT_EQ(q.status, 0);
  }
}

TEST_F(SdlHostTest, ClockFollowsRealTimeAndWakesOnInput) {
  // Waits run until their time, which real time has reached by then.
  const MachineTime t = host_->now() + 300ms;
  host_->wait_until(t);
  EXPECT_EQ(host_->now(), t);
  EXPECT_GE(real_time(), t);

  // Charged hardware work moves machine time on by itself, and real time
  // follows it to within a frame.
  const MachineTime t0 = host_->now();
  for (int i = 0; i < 6000; ++i) host_->charge(500ns);  // 3 ms of DAC writes
  EXPECT_EQ(host_->now() - t0, 3ms);
  EXPECT_GE(real_time() + kFramePeriod, host_->now());

  // A key ends a long wait for input at once, and reaches the machine at the
  // next service point.
  key_down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  const MachineTime t1 = host_->now();
  host_->wait_input_until(t1 + 5s);
  EXPECT_LT(host_->now() - t1, 1s);
  EXPECT_TRUE(bytes().empty());
  host_->poll();
  EXPECT_EQ(bytes(), std::vector<int>{27});
}

TEST_F(SdlHostTest, ScreenshotsNeverOverwrite) {
  const support::TempFolder dir;
  const auto cwd = std::filesystem::current_path();
  // Screenshots are written to the current folder, so the test moves into a temporary one. It has
  // to move back at the end, before dir goes out of scope.
  std::filesystem::current_path(dir.path());
  const std::string name = std::filesystem::path(self_exe_path()).filename().string();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // first screenshot looks for a free name.
  std::ofstream(name + "-0001.png") << "kept";
  set_mode(0x101);
  // Number 1 is taken, so the two shots must become 0002 and 0003.
  for (int i = 0; i < 2; ++i) {
    key_down(SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL);
    key_up(SDLK_F5, SDL_SCANCODE_F5);
    poll_later();
  }
  std::ifstream kept(name + "-0001.png");
  std::string content;
  kept >> content;
  EXPECT_EQ(content, "kept");
  EXPECT_TRUE(std::filesystem::exists(name + "-0002.png"));
  EXPECT_TRUE(std::filesystem::exists(name + "-0003.png"));
  EXPECT_EQ(std::string(SDL_GetWindowTitle(window_)), name + " - Saved " + name + "-0003.png");
  // Ctrl+F5 belongs to the window and must not reach the program as a key.
  EXPECT_TRUE(bytes().empty());
  std::filesystem::current_path(cwd);
}

}  // namespace
}  // namespace pc
