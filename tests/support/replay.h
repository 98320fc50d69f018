// A run recorded live and replayed headless in a folder of its own, and the
// window events of a user of the offscreen window.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace support {

namespace fs = std::filesystem;
inline std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

inline int exit_status(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("replay_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "live");
    fs::create_directories(dir_ / "replay");
  }
  // A failed run is left for a look.
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  fs::path live(const std::string& name) const { return dir_ / "live" / name; }
  std::string recording() const { return read_file(live("run.txt")); }

  // Replays the recording headless in a directory of its own; returns the
  // exit status.
  int replay(const char* exe) const {
    const std::string cmd = "cd " + (dir_ / "replay").string() + " && " + exe +
                            " --host=headless --script=" + live("run.txt").string() +
                            " >/dev/null 2>&1";
    return exit_status(std::system(cmd.c_str()));
  }
  // Every shot of the recording was taken again, the same.
  void expect_same_shots(size_t at_least) const {
    std::vector<std::string> shots;
    std::istringstream lines(recording());
    for (std::string l; std::getline(lines, l);)
      if (l.rfind("shot ", 0) == 0) shots.push_back(l.substr(5));
    EXPECT_GE(shots.size(), at_least) << recording();
    for (const std::string& s : shots) {
      SCOPED_TRACE(s);
      const std::string a = read_file(live(s)), b = read_file(dir_ / "replay" / s);
      EXPECT_FALSE(a.empty());
      EXPECT_TRUE(a == b) << "the replay's screen differs";
    }
  }
  // The recording holds each of these commands.
  void expect_holds(std::initializer_list<const char*> commands) const {
    const std::string r = "\n" + recording();
    for (const char* c : commands)
      EXPECT_NE(r.find(std::string("\n") + c), std::string::npos) << c << " in\n" << r;
  }

  fs::path dir_;
};

inline void push_text(const char* s) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", s);
  SDL_PushEvent(&e);
}

inline void push_key(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym = {sc, sym, mod, 0};
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  SDL_PushEvent(&e);
}

inline void push_mouse(int x, int y, int button = -1) {
  SDL_Event e{};
  if (button < 0) {
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.type = button ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

// Whether SDL has the offscreen video driver the window runs use.
inline bool has_offscreen_video() {
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    if (std::string(SDL_GetVideoDriver(i)) == "offscreen") return true;
  return false;
}

inline void push_quit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// A window run in a child process: the offscreen window, silent, in `folder`.
inline void use_offscreen_window(const fs::path& folder) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  unsetenv("SDL_AUDIODRIVER");
  fs::current_path(folder);
}

}  // namespace support
