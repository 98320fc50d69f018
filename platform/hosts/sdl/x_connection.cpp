#include "platform/hosts/sdl/x_connection.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <ctime>

namespace pc {

bool XConnection::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display_ = info.info.x11.display;
  fd_ = ConnectionNumber(static_cast<Display*>(display_));
  return fd_ >= 0;
}

bool XConnection::wait_ns(uint64_t ns) const {
  if (fd_ < 0 || QLength(static_cast<Display*>(display_)) > 0) return true;
  pollfd p{fd_, POLLIN, 0};
  const timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
  // A signal or an error ends the wait as input would: a pump follows.
  return ppoll(&p, 1, &ts, nullptr) != 0;
}

}  // namespace pc
