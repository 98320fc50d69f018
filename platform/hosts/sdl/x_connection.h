// The X connection under an SDL window. SDL's event pump costs a dozen
// system calls even when X has sent nothing, so the host looks at the
// connection itself and pumps only when there is something to take.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace pc {

class XConnection {
 public:
  // False when the window is not on X; the connection then stays closed.
  bool open(SDL_Window* window);
  explicit operator bool() const { return fd_ >= 0; }
  // Waits up to `ns` for X to send something; true when it has, or when
  // Xlib already holds events that nobody has taken.
  bool wait_ns(uint64_t ns) const;

 private:
  void* display_ = nullptr;  // Xlib's Display
  int fd_ = -1;
};

}  // namespace pc
