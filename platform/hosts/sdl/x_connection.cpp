#include "platform/hosts/sdl/x_connection.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <ctime>

namespace pc {

namespace {

std::atomic<bool> g_gone{false};

// The connection is lost: Xlib's own handlers would print a notice and end
// the process. These only note it; the host ends the program through its
// clean-up.
int on_io_error(Display*) {
  g_gone = true;
  return 0;
}
void on_io_error_exit(Display*, void*) {
  g_gone = true;
}

}  // namespace

bool XConnection::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* d = info.info.x11.display;
  display_ = d;
  XSetIOErrorHandler(on_io_error);
  XSetIOErrorExitHandler(d, on_io_error_exit, nullptr);
  fd_ = ConnectionNumber(d);
  return fd_ >= 0;
}

bool XConnection::gone() {
  return g_gone;
}

bool XConnection::wait_ns(uint64_t ns) const {
  if (fd_ < 0 || g_gone || QLength(static_cast<Display*>(display_)) > 0) return true;
  pollfd p{fd_, POLLIN, 0};
  const timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
  // A signal or an error ends the wait as input would: a pump follows.
  return ppoll(&p, 1, &ts, nullptr) != 0;
}

}  // namespace pc
