// Process-level services: program exit, the private temporary directory.
#pragma once

namespace pc {

// What exit_program throws; the platform's entry catches it.
struct ProgramExit {
  int code;
};

bool make_temp_dir(const char* program);
void remove_temp_dir();

}  // namespace pc
