// SDL host: a window with integer scaling, speaker audio and the mouse.
#include "hosts.h"

namespace pc {

std::unique_ptr<Host> make_sdl_host(const HostOptions&, std::string& error) {
  error = "the window host is being built; use --host=headless";
  return nullptr;
}

}  // namespace pc
