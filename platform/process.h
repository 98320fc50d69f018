// Process-level services: program exit, the private temporary directory, the data folder,
// the notes for the user.
#pragma once

#include <signal.h>

#include <string>
#include <vector>

namespace pc {

// What exit_program throws; the platform's entry catches it.
struct ProgramExit {
  int code;
};

bool make_temp_dir(const char* program);
void remove_temp_dir();

// Makes $XDG_DATA_HOME/kel-pc, or ~/.local/share/kel-pc, where missing (mode 0700, as the XDG
// base directories ask) and the current directory. Returns "", or the folder and why not.
std::string enter_data_home();

// The lines of tell_user so far, and their saying on standard error after the program's
// name, once.
const std::vector<std::string>& user_notes();
void say_user_notes(const char* program);

// SIGTERM, SIGHUP and SIGINT end the program the way closing its window
// does: the handler only notes the signal, and the next service point throws
// Quit with 128 + its number, so the program's clean-up runs as it unwinds.
// A second one before the end stops the process at once, after the
// emergency routine (async-signal-safe) has run.
void catch_quit_signals();  // nests; the outermost pair installs and removes
void release_quit_signals();
int quit_signal();  // the signal caught, 0 while none
void set_quit_emergency(void (*routine)());

// While one lives, the signals that end a process from outside (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, ...; all but SIGKILL and the
// faults of the program itself) wait: a write that must not be left half done
// finishes, and its temporary files go, before one is acted on.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

}  // namespace pc
