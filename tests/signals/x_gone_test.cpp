// The X server going away under bexta's window: the program ends through
// its clean-up, as on a hang-up. Unsaved records are written to .save, the
// recording ends with its quit, and the status is 1 with a message.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/temp_folder.h"
#include "tests/support/xvfb.h"

// Xlib's macros (None, Bool, Status) last: the headers above use the names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string read_all(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first window mapped on the root, waiting up to ten seconds for it.
Window mapped_window(Display* d) {
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < give_up) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
      for (unsigned i = 0; i < n && !found; ++i) {
        XWindowAttributes wa;
        if (XGetWindowAttributes(d, children[i], &wa) && wa.map_state == IsViewable)
          found = children[i];
      }
      if (children) XFree(children);
    }
    if (found) return found;
    std::this_thread::sleep_for(20ms);
  }
  return 0;
}

TEST(XServerGone, BextaSavesItsRecordsAndEnds) {
  if (!support::Xvfb::installed()) GTEST_SKIP() << support::Xvfb::kPath << " is not installed";
  support::Xvfb x;
  ASSERT_TRUE(x.start());
  support::TempFolder folder;
  const fs::path dir = folder.path();
  // Records out of name order, for the sort to move.
  {
    std::ofstream data(dir / "-bexta.txt", std::ios::binary);
    for (const char* name : {"Title", "Zoe", "Anh", "Minh"})
      data << (name[0] == 'T' ? "H" : "") << name << "\r\n\r\n\r\n1990\r\n\x05\x06";
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("DISPLAY", x.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!freopen("errors.txt", "w", stderr)) _exit(127);
    execl(BEXTA_BIN, BEXTA_BIN, "--host=sdl", "--record=run.txt", nullptr);
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  Display* d = XOpenDisplay(x.display().c_str());
  ASSERT_NE(d, nullptr);
  const Window w = mapped_window(d);
  ASSERT_NE(w, 0u) << "no window";
  // Sorts the records, which moves them: the data has changed since it was read.
  XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
  for (const KeySym k :
       {XK_Return, XK_Home, XK_Down, XK_Down, XK_Down, XK_Return, XK_Home, XK_Return}) {
    const KeyCode code = XKeysymToKeycode(d, k);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(100ms);
  }
  // The keys are in: the recording has the last of them.
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  auto keys_in = [&] {
    const std::string r = read_all(dir / "run.txt");
    size_t n = 0;
    for (size_t at = r.find("\nkey "); at != std::string::npos; at = r.find("\nkey ", at + 1)) ++n;
    return n >= 8;
  };
  while (!keys_in() && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(keys_in()) << read_all(dir / "run.txt");
  std::this_thread::sleep_for(300ms);  // the sort has run
  XCloseDisplay(d);
  x.stop(SIGKILL);

  int status = 0;
  bool reaped = false;
  while (!(reaped = waitpid(pid, &status, WNOHANG) == pid) &&
         std::chrono::steady_clock::now() < give_up + 10s)
    std::this_thread::sleep_for(20ms);
  if (!reaped) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "still running once the X server had gone";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string errors = read_all(dir / "errors.txt");
  EXPECT_NE(errors.find("the X server has gone away"), std::string::npos) << errors;
  EXPECT_NE(errors.find("-bexta.txt.save"), std::string::npos) << errors;
  EXPECT_TRUE(fs::exists(dir / "-bexta.txt.save"));
  const std::string run = read_all(dir / "run.txt");
  EXPECT_NE(run.find("\nquit 1\n"), std::string::npos) << run;
  EXPECT_NE(run.find("ended with status 1"), std::string::npos) << run;
}

}  // namespace
