// The X connection under an SDL window. SDL's event pump costs a dozen
// system calls even when X has sent nothing, so the host sleeps on the
// connection itself and pumps only when there is something to take. The
// connection also says when the server has gone away, which Xlib would
// otherwise answer by ending the process at once.
#pragma once

#include <SDL.h>

#include "platform/hosts/host.h"

namespace pc {

class XConnection {
 public:
  // False when the window is not on X; the connection then stays closed.
  bool open(SDL_Window* window);
  explicit operator bool() const { return fd_ >= 0; }
  // Waits up to `timeout` for X to send something; true when it has, when
  // Xlib already holds events that nobody has taken, or when the server is
  // gone.
  bool wait(RealTime timeout) const;
  // Whether the server has gone away. Xlib's calls then return at once.
  static bool gone();

  // With no window manager to grant the window's requests, moves and sizes it to `r` as one
  // would; false, and nothing done, when one is there.
  bool place_unmanaged(const SDL_Rect& r) const;

 private:
  void* display_ = nullptr;  // Xlib's Display
  unsigned long window_ = 0;
  int fd_ = -1;
};

}  // namespace pc
