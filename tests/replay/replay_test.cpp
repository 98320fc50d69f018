// Runs recorded in the window, the terminal and the headless host replay in
// the headless host to the same screens at the same points and the same end.
#include "tests/support/replay.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/run.h"
#include "veko/veko.h"

namespace {

using namespace support;
using namespace std::chrono_literals;

// Into the customize dialog, a drag of it by its title strip, a catch-up
// and shots with the dialog open and after it closed.
TEST_F(Replay, HeadlessRunReplaysToTheSameScreens) {
  std::ofstream(live("script.txt")) << "key z z z\nwait 2500\nkey C\nwait 300\nshot open.png\n"
                                       "mouse 300 140\ndown left\nwait 40\nmouse 330 170\n"
                                       "wait 40\nmouse 360 200\nwait 40\nup left\nwait 300\n"
                                       "shot moved.png\ncatchup 400\nwait 200\nkey Esc\n"
                                       "wait 300\nshot closed.png\nkey 2\nwait 700\n";
  const std::string cmd = "cd " + (dir_ / "live").string() +
                          " && " VEKO_EXE
                          " --host=headless --script=script.txt --record=run.txt >/dev/null 2>&1";
  const int status = exit_status(std::system(cmd.c_str()));
  EXPECT_EQ(status, 124);  // the script ran out
  expect_holds(
      {"key C", "down left", "mouse 360 200", "catchup 400", "shot moved.png", "quit 124"});
  EXPECT_EQ(replay(VEKO_EXE), status);
  expect_same_shots(3);
  EXPECT_NE(read_file(live("open.png")), read_file(live("moved.png")));
}

// A run ended by SIGTERM: the recording ends with the quit at the service
// point where the signal was taken, and the replay ends there too. (Without
// --foreground, timeout signals its process group as well: a second SIGTERM,
// which ends the program at once.)
TEST_F(Replay, RunEndedByASignalReplaysToTheSameEnd) {
  std::ofstream(live("script.txt")) << "key z z z\nwait 2500\nkey C\nwait 100000000\n";
  const std::string cmd = "cd " + (dir_ / "live").string() +
                          " && timeout --foreground --preserve-status -s TERM 2 " VEKO_EXE
                          " --host=headless --script=script.txt --record=run.txt >/dev/null 2>&1";
  const int status = exit_status(std::system(cmd.c_str()));
  EXPECT_EQ(status, 128 + SIGTERM);
  expect_holds({"key C", "quit 143"});
  // The replay, recorded again, quits at the same stamp.
  const std::string again =
      "cd " + (dir_ / "replay").string() +
      " && " VEKO_EXE " --host=headless --script=" + live("run.txt").string() +
      " --record=again.txt >/dev/null 2>&1";
  EXPECT_EQ(exit_status(std::system(again.c_str())), 128 + SIGTERM);
  auto quit_stamp = [](const std::string& r) {
    const size_t quit = r.find("\nquit 143\n");
    if (quit == std::string::npos) return std::string();
    const size_t at = r.rfind("\nat ", quit);
    return r.substr(at, quit - at);
  };
  const std::string live_stamp = quit_stamp(recording());
  EXPECT_NE(live_stamp, "") << recording();
  EXPECT_EQ(quit_stamp(read_file(dir_ / "replay" / "again.txt")), live_stamp);
}

// The heading's command replays the run: the program's own options and
// its data file, whatever its name, go with it.
TEST_F(Replay, TheHeadingSaysHowToReplay) {
  std::ofstream(live("script.txt")) << "wait 1500\nkey Enter\nwait 300\nkey Enter\nwait 300\n"
                                       "type Hà\nkey Enter\nwait 200\nquit 7\n";
  const std::string cmd = "cd " + (dir_ / "live").string() +
                          " && " BEXTA_EXE
                          " --host=headless --script=script.txt --record=run.txt --telex=off"
                          " -- \"-my data's.txt\" >/dev/null 2>&1";
  EXPECT_EQ(exit_status(std::system(cmd.c_str())), 7);
  const std::string r = recording();
  const size_t at = r.find("# Replay it with: ");
  ASSERT_NE(at, std::string::npos) << r;
  const std::string again = r.substr(at + 18, r.find('\n', at) - at - 18);
  EXPECT_EQ(again, "bexta --host=headless --script=run.txt --telex=off -- '-my data'\\''s.txt'");
  size_t quits = 0;
  for (size_t q = r.find("\nquit"); q != std::string::npos; q = r.find("\nquit", q + 1)) ++quits;
  EXPECT_EQ(quits, 1u) << r;
}

// The input lines of a recording, each with its stamp: what the machine
// received and when.
std::vector<std::string> input_lines(const std::string& recording) {
  std::vector<std::string> out;
  std::istringstream lines(recording);
  std::string stamp;
  for (std::string l; std::getline(lines, l);) {
    if (l.empty() || l[0] == '#' || l.rfind("shot ", 0) == 0 || l.rfind("capture ", 0) == 0)
      continue;
    if (l.rfind("at ", 0) == 0)
      stamp = l;
    else
      out.push_back(stamp + " | " + l);
  }
  return out;
}

// Looking at the screen is not input: the same script with and without
// looks, some of them in the middle of the program's waits, runs the same.
TEST_F(Replay, LooksChangeNothingInTheRun) {
  const std::string input[] = {
      "key z z z",     "wait 2500", "key C",    "wait 300", "mouse 300 140", "down left", "wait 37",
      "mouse 330 170", "wait 41",   "up left",  "wait 300", "key Esc",       "wait 433",  "key d",
      "wait 250",      "key u",     "wait 700", "key Esc",  "wait 300"};
  std::string plain, looking;
  int n = 0;
  for (const std::string& l : input) {
    plain += l + "\n";
    looking += l + "\n";
    if (l.rfind("wait ", 0) == 0) {
      // Looks a third of the way into the wait.
      const int ms = std::stoi(l.substr(5));
      const std::string k = std::to_string(n++);
      looking.resize(looking.size() - l.size() - 1);
      looking += "wait " + std::to_string(ms / 3) + "\npalette p" + k + "\ndump d" + k +
                 "\ntext t" + k + "\nframe f" + k + "\nshot s" + k + ".png\n" +
                 (n == 2 ? "capture c.gif\n" : "") + (n == 6 ? "capture stop\n" : "") + "wait " +
                 std::to_string(ms - ms / 3) + "\n";
    }
  }
  plain += "dump end\n";
  looking += "dump end\n";
  int status[2];
  std::string recorded[2], end[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path d = dir_ / (i ? "looking" : "plain");
    fs::create_directories(d);
    std::ofstream(d / "script.txt") << (i ? looking : plain);
    const std::string cmd = "cd " + d.string() +
                            " && " VEKO_EXE
                            " --host=headless --script=script.txt --record=run.txt >/dev/null 2>&1";
    status[i] = exit_status(std::system(cmd.c_str()));
    recorded[i] = read_file(d / "run.txt");
    end[i] = read_file(d / "end");
  }
  EXPECT_EQ(status[0], status[1]);
  EXPECT_FALSE(end[0].empty());
  EXPECT_TRUE(end[0] == end[1]) << "the final screens differ";
  EXPECT_EQ(input_lines(recorded[0]), input_lines(recorded[1]));
  EXPECT_GT(input_lines(recorded[0]).size(), 10u);
}

// ---- The window ----

extern "C" void stall(int) {
  const timespec t{0, 300'000'000};
  nanosleep(&t, nullptr);
}

// The user's side of a window run, from a thread of its own.
void use_the_window(pthread_t machine) {
  auto pause = [](auto d) { std::this_thread::sleep_for(d); };
  pause(1500ms);
  for (int i = 0; i < 3; ++i, pause(150ms)) push_text("z");
  pause(2500ms);
  push_text("C");
  pause(500ms);
  push_key(SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL);
  push_key(SDLK_F7, SDL_SCANCODE_F7, KMOD_LCTRL);
  pause(100ms);
  push_mouse(300, 140);
  push_mouse(300, 140, 1);
  for (int i = 1; i <= 4; ++i, pause(40ms)) push_mouse(300 + 15 * i, 140 + 15 * i);
  push_mouse(360, 200, 0);
  pause(300ms);
  push_key(SDLK_F7, SDL_SCANCODE_F7, KMOD_LCTRL);
  pthread_kill(machine, SIGUSR1);  // the machine stalls
  pause(500ms);
  push_key(SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL);
  pause(100ms);
  push_key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  pause(400ms);
  push_key(SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL);
  pause(300ms);
  push_quit();
}

TEST_F(Replay, WindowRunReplaysToTheSameScreens) {
  if (!has_offscreen_video()) GTEST_SKIP() << "this SDL has no offscreen video driver";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    use_offscreen_window(dir_ / "live");
    struct sigaction sa {};
    sa.sa_handler = stall;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, nullptr);
    std::thread user(use_the_window, pthread_self());
    user.detach();
    std::string a[] = {"veko", "--host=sdl", "--scale=1", "--record=run.txt", VEKO_EXE};
    char* argv[] = {a[0].data(), a[1].data(), a[2].data(), a[3].data(), a[4].data(), nullptr};
    _exit(pc::run(5, argv, {"veko", veko_main}));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(exit_status(status), 0);
  expect_holds({"key C", "down left", "up left", "catchup ", "shot ",
                "capture test_replay-0001.gif", "capture stop", "quit"});
  EXPECT_EQ(replay(VEKO_EXE), 0);
  expect_same_shots(3);
  // The drag as captured in the window, and again from the recording.
  const std::string gif = read_file(live("test_replay-0001.gif"));
  EXPECT_GT(gif.size(), 1000u);
  EXPECT_TRUE(gif == read_file(dir_ / "replay" / "test_replay-0001.gif"));
}

// ---- The terminal ----

class Terminal {
 public:
  explicit Terminal(const fs::path& dir) {
    winsize ws{};
    ws.ws_col = 100;
    ws.ws_row = 30;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      fs::current_path(dir);
      setenv("TERM", "xterm", 1);
      execl(BEXTA_EXE, "bexta", "--host=terminal", "--record=run.txt", nullptr);
      _exit(127);
    }
  }
  ~Terminal() {
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return pid_ > 0; }
  // Reads what the program writes for `d`.
  void pump(std::chrono::milliseconds d) {
    const auto end = std::chrono::steady_clock::now() + d;
    char buf[4096];
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
      pollfd p{master_, POLLIN, 0};
      const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count());
      if (::poll(&p, 1, std::max(ms, 1)) > 0 && read(master_, buf, sizeof buf) <= 0) return;
    }
  }
  void type(std::string_view s) {
    ASSERT_EQ(write(master_, s.data(), s.size()), ssize_t(s.size()));
  }
  void stall(std::chrono::milliseconds d) {
    kill(pid_, SIGSTOP);
    std::this_thread::sleep_for(d);
    kill(pid_, SIGCONT);
  }
  int wait() {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) return exit_status(status);
      pump(20ms);
      std::this_thread::sleep_for(1ms);  // the terminal may be closed already
    }
    kill(pid_, SIGKILL);
    return -1;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
};

TEST_F(Replay, TerminalRunReplaysToTheSameScreens) {
  Terminal t(dir_ / "live");
  ASSERT_TRUE(t.ok());
  const char* kCtrlF5 = "\x1b[15;5~";
  t.pump(1500ms);
  t.type("\r");  // the features menu
  t.pump(400ms);
  t.type("\r");  // a new record: the entry form
  t.pump(500ms);
  t.type("Nguy\xe1\xbb\x85n V\xc4\x83n");
  t.pump(300ms);
  t.type(kCtrlF5);
  t.pump(300ms);
  t.stall(300ms);
  t.pump(400ms);
  t.type("\x1b");
  t.pump(500ms);
  t.type(kCtrlF5);
  t.pump(300ms);
  t.type("\x03");  // ends the program as SIGINT would
  EXPECT_EQ(t.wait(), 128 + SIGINT);
  expect_holds({"key Enter", "type ễ", "catchup ", "shot bexta-0001.png", "quit 130"});
  EXPECT_EQ(replay(BEXTA_EXE), 128 + SIGINT);
  expect_same_shots(2);
  EXPECT_NE(read_file(live("bexta-0001.png")), read_file(live("bexta-0002.png")));
}

}  // namespace
