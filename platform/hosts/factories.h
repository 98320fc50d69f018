// Host factories, one file each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/hosts/host.h"

namespace pc {

struct HostOptions {
  std::string host;
  std::string script;      // headless
  std::string state_file;  // headless: machine state written at exit
  int scale = 0;           // sdl: 0 picks the largest that fits
  std::string record;      // the run written as a headless script
  int capture_scale = 1;   // sdl, headless: screenshots and captures
  // The program's own options and operands, as a command line gives them
  // again ("--" before an operand that starts with '-').
  std::vector<std::string> program_args;
  bool data_home = false;  // work in the user's data folder (enter_data_home)
};

// Each returns null and sets `error` when it cannot start.
std::unique_ptr<Host> make_sdl_host(const HostOptions& o, std::string& error);
std::unique_ptr<Host> make_terminal_host(const HostOptions& o, std::string& error);
std::unique_ptr<Host> make_headless_host(const HostOptions& o, std::string& error);
std::unique_ptr<Host> make_web_host(const HostOptions& o, std::string& error);

}  // namespace pc
