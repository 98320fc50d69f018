// The platform's entry: picks a host, runs the program, cleans up.
#pragma once

#include <vector>

namespace pc {

// A long option of the program's own, handed to it in argv as --name or
// --name=VALUE however it was written.
struct ProgramOption {
  const char* name;             // without the dashes: "telex"
  bool takes_value;             // --name=VALUE
  const char* help;             // its line in --help, after the option
  bool value_optional = false;  // --name alone too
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
  // exit status to end there, or -1 to go on and start the host. A SIGTERM,
  // SIGHUP or SIGINT is only noted meanwhile (see quit_signal); the status
  // is then 128 + its number.
  int (*command)(int argc, char** argv) = nullptr;
  // For --help: the operands after the options ("[FILE]"), a line or two on
  // what the program is and what they mean, and its main keys, one
  // "  KEY  what it does\n" line each.
  const char* arguments = "";
  const char* about = "";
  const char* keys = "";
};

// Takes the platform's options out of argv (up to "--"), starts the host and
// runs program.main with argv[0], the program's own options (as --name or
// --name=VALUE) and the operands. Returns the exit status.
int run(int argc, char** argv, const Program& program);

}  // namespace pc
