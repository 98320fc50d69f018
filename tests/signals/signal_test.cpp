// SIGTERM, SIGHUP and SIGINT sent from outside to a program with a dialog
// open, in each host: the program unwinds, its temporary folder goes, the
// terminal comes back, and the status is 128 + the signal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Starts the probe as a child process under each host, waits for its message box, signals it and
// judges the outcome from outside. The evidence is files in a private folder, the wait status and,
// for the terminal host, the output and settings of a pseudo-terminal. Every wait goes through one
// polling loop that also empties the terminal, because a child blocked on a full terminal could
// not finish. One test expects an orderly exit, the other a death by signal when the clean-up
// hangs.
struct Case {
  const char* host;
  int sig;
};

// Gives names such as "headless_TERM"; sigabbrev_np leaves out the "SIG".
std::string name_of(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.host) + "_" + sigabbrev_np(info.param.sig);
}

class Signals : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "tmp");
    // The wait is far longer than any test, so the headless run does not end by running out of
    // script.
    std::ofstream(dir_ / "script") << "wait 1000000000000\n";
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  // The probe's screen file, once its message box is up.
  bool dialog_open() {
    // With the error code, a folder that cannot be opened counts as no dialog yet instead of
    // throwing.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_ / "tmp", ec))
      if (fs::exists(e.path() / "temp.tmp")) return true;
    return false;
  }
  bool tmp_empty() { return fs::is_empty(dir_ / "tmp"); }

  // Reads what the program wrote to the terminal, so it never blocks.
  void drain() {
    if (master_ < 0) return;
    char buf[4096];
    pollfd p{master_, POLLIN, 0};
    // The zero timeout makes this return at once when nothing is waiting.
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out_.append(buf, size_t(n));
    }
  }

  // Returns the child's process id, or -1 when the terminal or the fork fails. The child never
  // returns from here.
  pid_t start(const std::string& host, bool hang = false) {
    if (host == "terminal") {
      winsize ws{25, 80, 0, 0};
      if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return -1;
      // Taken before the child exists, so these are the untouched settings. The parent keeps the
      // slave end open to read them again after the child has gone.
      tcgetattr(slave_, &before_);
    }
    const std::string tmpdir = (dir_ / "tmp").string(), marker = (dir_ / "unwound").string();
    std::vector<std::string> args = {PROBE_BIN, "--host=" + host};
    if (host == "headless") args.push_back("--script=" + (dir_ / "script").string());
    args.push_back(marker);
    if (hang) args.push_back("hang");
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setenv("TMPDIR", tmpdir.c_str(), 1);
    setenv("TERM", "xterm", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (slave_ >= 0) {
      // A session of its own takes the child away from the terminal the tests run in.
      setsid();
      dup2(slave_, 0);
      dup2(slave_, 1);
      close(master_);
      close(slave_);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails; _exit keeps the child from running the test program's own exit
    // handlers.
    _exit(127);
  }

  // Keeps reading the terminal until `done` holds or ten seconds are over.
  template <class F>
  bool until(F done) {
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < give_up) {
      drain();
      std::this_thread::sleep_for(2ms);
    }
    drain();
    // Asked once more after the deadline, so a condition that came true during the last sleep
    // still counts.
    return done();
  }
  // The status of `pid` once it has ended; it is killed after ten seconds.
  int ended(pid_t pid) {
    int status = 0;
    bool reaped = false;
    // until may ask again after success, but a child can be reaped only once, so reaped remembers
    // it and stops further waitpid calls.
    if (!until([&] { return reaped = reaped || waitpid(pid, &status, WNOHANG) == pid; })) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "still running";
    }
    return status;
  }
  void expect_terminal_back() {
    if (slave_ < 0) return;
    termios after{};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(after.c_iflag, before_.c_iflag);
    EXPECT_EQ(after.c_oflag, before_.c_oflag);
    // The last switch back to the main screen must come after the last switch to the alternate
    // one. If the program never entered it, the second search gives npos, the largest value, and
    // the comparison fails.
    const size_t left = out_.rfind("\x1b[?1049l");
    EXPECT_NE(left, std::string::npos) << "the alternate screen was not left";
    EXPECT_GT(left, out_.rfind("\x1b[?1049h"));
  }

  support::TempFolder folder_;
  // Initialised from folder_, which therefore has to be declared before it.
  const fs::path& dir_ = folder_.path();
  int master_ = -1, slave_ = -1;
  termios before_{};
  std::string out_;
};

TEST_P(Signals, EndTheProgramThroughItsCleanUp) {
  const Case c = GetParam();
  const pid_t pid = start(c.host);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(until([&] { return dialog_open(); }));
  ASSERT_EQ(kill(pid, c.sig), 0);
  const int status = ended(pid);
  // The program has to catch the signal and exit by itself: SIGTERM, 15, gives status 143.
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 128 + c.sig);
  EXPECT_TRUE(fs::exists(dir_ / "unwound")) << "the stack was not unwound";
  EXPECT_TRUE(tmp_empty()) << "the temporary folder is still there";
  expect_terminal_back();
}

TEST_P(Signals, ASecondOneStopsACleanUpThatHangs) {
  const Case c = GetParam();
  const pid_t pid = start(c.host, true);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(until([&] { return dialog_open(); }));
  ASSERT_EQ(kill(pid, c.sig), 0);
  // The probe writes this file just before it hangs, so the second signal arrives with the first
  // clean-up already under way.
  ASSERT_TRUE(until([&] { return fs::exists(dir_ / "unwound"); }));
  ASSERT_EQ(kill(pid, c.sig), 0);
  const int status = ended(pid);
  // Here the signal itself must end the process, unlike the exit status of 128 + signal in the
  // test above.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), c.sig);
  expect_terminal_back();
}

INSTANTIATE_TEST_SUITE_P(EveryHost, Signals,
                         ::testing::Values(Case{"headless", SIGTERM}, Case{"headless", SIGHUP},
                                           Case{"headless", SIGINT}, Case{"terminal", SIGTERM},
                                           Case{"terminal", SIGHUP}, Case{"terminal", SIGINT},
                                           Case{"sdl", SIGTERM}, Case{"sdl", SIGHUP},
                                           Case{"sdl", SIGINT}),
                         name_of);

}  // namespace
