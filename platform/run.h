// The platform's entry: picks a host, runs the program, cleans up.
#pragma once

#include <vector>

namespace pc {

// A long option of the program's own, handed to it in argv as given.
struct ProgramOption {
  const char* name;   // without the dashes: "telex"
  bool takes_value;   // --name=VALUE
  const char* help;   // its line in --help, after the option
};

struct Program {
  const char* name;
  int (*main)(int argc, char** argv);
  // Host when neither --host nor PC_HOST names one: "sdl", or "terminal"
  // when standard input and output are a terminal and "sdl" otherwise.
  const char* default_host = "sdl";
  // The program's own options, passed through to main and command.
  std::vector<ProgramOption> options = {};
  // Runs before any host starts, with the same arguments as main. Returns an
  // exit status to end there, or -1 to go on and start the host.
  int (*command)(int argc, char** argv) = nullptr;
};

// Takes the platform's own options out of argv (up to "--"), then runs
// program.main with the rest. Returns the exit status.
int run(int argc, char** argv, const Program& program);

}  // namespace pc
