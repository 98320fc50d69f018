// The recording's write errors: a full disk is said, once, not swallowed.
#include "platform/hosts/recorder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

namespace pc {
namespace {

TEST(Recorder, AWriteThatFailsIsSaidOnceAndEndsTheRecording) {
  // Full at once: the recording does not start.
  Recorder full;
  std::string error;
  EXPECT_FALSE(full.open("/dev/full", "sdl", {}, error));
  EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;

  // Broken while it runs: a pipe whose reader has gone.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string path = "/proc/self/fd/" + std::to_string(fds[1]);
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  Recorder r;
  ASSERT_TRUE(r.open(path, "sdl", {}, error)) << error;
  EXPECT_EQ(r.take_failure(), "");
  close(fds[0]);
  r.stamp(std::chrono::milliseconds(1), 3);
  r.key('a', 30);
  const std::string failure = r.take_failure();
  EXPECT_NE(failure.find(path), std::string::npos) << failure;
  EXPECT_NE(failure.find("Broken pipe"), std::string::npos) << failure;
  r.key('b', 48);
  r.end(std::chrono::milliseconds(2), 4, 0);
  EXPECT_EQ(r.take_failure(), "") << "said once";
  close(fds[1]);
  sigaction(SIGPIPE, &old, nullptr);
}

}  // namespace
}  // namespace pc
