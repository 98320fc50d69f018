// Terminal host: text mode on a character terminal.
#include "hosts.h"

namespace pc {

std::unique_ptr<Host> make_terminal_host(const HostOptions&, std::string& error) {
  error = "the terminal host is not part of this build yet; use --host=sdl or --host=headless";
  return nullptr;
}

}  // namespace pc
