// A window run of bexta with pastes replays in the headless host to the
// same screens: the pasted characters are recorded as typed text.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/run.h"
#include "tests/support/replay.h"

int bexta_main(int argc, char** argv);

namespace {

using namespace support;
using namespace std::chrono_literals;

// A paste into bexta's entry form: the name goes in a key at a time, and the
// recording has it as typed text.
void paste_into_bexta() {
  auto pause = [](auto d) { std::this_thread::sleep_for(d); };
  pause(1500ms);
  push_key(SDLK_RETURN, SDL_SCANCODE_RETURN);  // the features menu
  pause(400ms);
  push_key(SDLK_RETURN, SDL_SCANCODE_RETURN);  // a new record: the entry form
  pause(500ms);
  push_key(SDLK_RETURN, SDL_SCANCODE_RETURN);  // into the name
  pause(200ms);
  SDL_SetClipboardText("Nguyễn Văn Ánh");
  push_key(SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT);
  pause(800ms);
  push_key(SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL);
  pause(100ms);
  SDL_SetClipboardText("\n");  // Enter, as the paste's end
  push_key(SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL | KMOD_LSHIFT);
  pause(300ms);
  push_key(SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL);
  pause(300ms);
  push_quit();
}

TEST_F(Replay, WindowRunWithAPasteReplaysToTheSameScreens) {
  if (!has_offscreen_video()) GTEST_SKIP() << "this SDL has no offscreen video driver";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    use_offscreen_window(dir_ / "live");
    std::thread user(paste_into_bexta);
    user.detach();
    std::string a[] = {"bexta", "--host=sdl", "--scale=1", "--record=run.txt"};
    char* argv[] = {a[0].data(), a[1].data(), a[2].data(), a[3].data(), nullptr};
    _exit(pc::run(4, argv, {"bexta", bexta_main}));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const int live_status = exit_status(status);
  expect_holds({"key N", "type ễ", "key V", "type ă", "type á", "key Enter",
                "shot test_replay_paste-0002.png"});
  // Each character at a service point of its own.
  const std::string r = recording();
  const size_t from = r.find("\nkey N\n"), to = r.find("\nkey h\n");
  ASSERT_NE(to, std::string::npos) << r;
  const std::string typing = r.substr(from, to - from);
  EXPECT_EQ(std::count(typing.begin(), typing.end(), '\n'), 2 * 13) << typing;
  EXPECT_EQ(replay(BEXTA_EXE), live_status);
  expect_same_shots(2);
  EXPECT_NE(read_file(live("test_replay_paste-0001.png")),
            read_file(live("test_replay_paste-0002.png")));
}

}  // namespace
