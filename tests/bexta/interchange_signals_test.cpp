// bexta --import stopped by SIGINT, SIGTERM, SIGHUP or SIGUSR1 at random moments, on a
// plain data file and on one with a second hard link: the file is the old
// one or the new one, whole, and nothing is left beside it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using support::file_names;
using support::read_file;
using support::write_file;

// The import run as its own process; its pid.
pid_t start_import(const std::string& in, const std::string& file) {
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  const std::string import = "--import=csv";
  char* const argv[] = {const_cast<char*>(BEXTA_BIN), const_cast<char*>(import.c_str()),
                        const_cast<char*>(in.c_str()), const_cast<char*>(file.c_str()), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, BEXTA_BIN, &io, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&io);
  return pid;
}

int runs() {
  const char* n = std::getenv("BEXTA_SIGNAL_RUNS");
  return n && *n ? std::atoi(n) : 300;
}

TEST(ImportSignals, TheDataFileIsTheOldOrTheNewAndNothingIsLeftBeside) {
  support::TempFolder folder;
  const std::string dir = folder.path().string() + "/";
  const std::string in = dir + "in.csv", file = dir + "d.txt", link = dir + "link.txt";
  write_file(in, "name,notes\r\nMới,x\r\n");
  // Big enough that the write takes a while.
  std::string old = "H";
  for (int i = 0; i < 30000; ++i)
    old += "Nguyen Van An " + std::to_string(i) + "\r\nHue\r\n" + std::string(60, 'n') +
           "\r\n1990\r\n\x01\x02";
  write_file(file, old);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = start_import(in, file);
  int status = 0;
  ASSERT_GT(pid, 0);
  waitpid(pid, &status, 0);
  const auto span = std::chrono::steady_clock::now() - t0;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string added = read_file(file);
  ASSERT_GT(added.size(), old.size());
  ASSERT_EQ(added.substr(0, old.size()), old);

  std::mt19937 random(std::random_device{}());
  // The three bexta catches, and one it does not.
  const int sigs[] = {SIGINT, SIGTERM, SIGHUP, SIGUSR1};
  const int64_t most = std::chrono::duration_cast<std::chrono::microseconds>(span).count() * 3 / 2;
  for (const bool linked : {false, true}) {
    int olds = 0, news = 0, finished = 0, caught = 0, killed = 0;
    for (int run = 0; run < runs(); ++run) {
      write_file(file, old);  // in place: a link stays one
      std::filesystem::remove(link);
      if (linked) {
        ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
      }
      pid = start_import(in, file);
      ASSERT_GT(pid, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % uint64_t(most)));
      const int sig = sigs[random() % std::size(sigs)];
      kill(pid, sig);
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      // Finished, ended with 128 + the signal, or killed before it caught any.
      const bool ok =
          (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 128 + sig)) ||
          (WIFSIGNALED(status) && WTERMSIG(status) == sig);
      EXPECT_TRUE(ok) << "status " << status << " run " << run;
      finished += WIFEXITED(status) && WEXITSTATUS(status) == 0;
      caught += WIFEXITED(status) && WEXITSTATUS(status) == 128 + sig;
      killed += WIFSIGNALED(status);
      const std::string now = read_file(file);
      EXPECT_TRUE(now == old || now == added) << "a mixed file of " << now.size() << " bytes";
      olds += now == old;
      news += now == added;
      if (linked) {
        EXPECT_EQ(read_file(link), now);
      }
      const std::vector<std::string> want =
          linked ? std::vector<std::string>{"d.txt", "in.csv", "link.txt"}
                 : std::vector<std::string>{"d.txt", "in.csv"};
      ASSERT_EQ(file_names(folder.path()), want) << "run " << run;
    }
    std::printf(
        "%s file: %d runs: %d finished, %d ended with 128 + the signal, %d killed by it; the old "
        "file %d times, the new %d\n",
        linked ? "hard-linked" : "plain", runs(), finished, caught, killed, olds, news);
  }
}

}  // namespace
