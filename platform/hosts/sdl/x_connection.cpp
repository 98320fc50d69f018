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
  window_ = info.info.x11.window;
  XSetIOErrorHandler(on_io_error);
  XSetIOErrorExitHandler(d, on_io_error_exit, nullptr);
  fd_ = ConnectionNumber(d);
  return fd_ >= 0;
}

bool XConnection::place_unmanaged(const SDL_Rect& r) const {
  Display* d = static_cast<Display*>(display_);
  XWindowAttributes root;
  // A window manager is the one client that redirects the root's children.
  if (fd_ < 0 || r.w <= 0 || r.h <= 0 || !XGetWindowAttributes(d, DefaultRootWindow(d), &root) ||
      (root.all_event_masks & SubstructureRedirectMask))
    return false;
  XMoveResizeWindow(d, window_, r.x, r.y, unsigned(r.w), unsigned(r.h));
  XFlush(d);
  return true;
}

bool XConnection::gone() {
  return g_gone;
}

bool XConnection::wait(RealTime timeout) const {
  if (fd_ < 0 || g_gone || QLength(static_cast<Display*>(display_)) > 0) return true;
  pollfd p{fd_, POLLIN, 0};
  const timespec ts = to_timespec(timeout);
  // A signal or an error ends the wait as input would: a pump follows.
  return ppoll(&p, 1, &ts, nullptr) != 0;
}

}  // namespace pc
