// The platform's entry: picks a host, runs the program, cleans up.
#pragma once

namespace pc {

struct Program {
  const char* name;
  int (*main)(int argc, char** argv);
  // Host when neither --host nor PC_HOST names one: "sdl", or "terminal"
  // when standard input and output are a terminal and "sdl" otherwise.
  const char* default_host = "sdl";
};

// Takes the platform's own options out of argv (up to "--"), then runs
// program.main with the rest. Returns the exit status.
int run(int argc, char** argv, const Program& program);

}  // namespace pc
