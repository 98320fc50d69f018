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

  void* display() const { return display_; }  // Xlib's Display
  unsigned long window() const { return window_; }

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
  int fd_ = -1;
};

// The window's picture in memory shared with the X server. SDL's own
// window surface waits for the server after every update (XSync); this one
// only sends. The server handles requests in order and every update sends
// the parts written since the last, so what it shows in the end is always
// the latest picture.
class XFrame {
 public:
  XFrame() = default;
  XFrame(const XFrame&) = delete;
  XFrame& operator=(const XFrame&) = delete;
  ~XFrame() { close(); }

  // A w x h picture for the window; false when the server cannot share
  // memory with this process, or its pixels are not 0x00RRGGBB words.
  bool open(const XConnection& x, int w, int h);
  void close();
  explicit operator bool() const { return image_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t* pixels() const { return pixels_; }
  int pitch() const { return pitch_; }  // in pixels
  // Sends the rectangles to the window; they show soon after.
  void put(const SDL_Rect* rects, int n);

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
  void* image_ = nullptr;  // Xlib's XImage
  void* gc_ = nullptr;
  void* shm_ = nullptr;  // XShmSegmentInfo
  uint32_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0, pitch_ = 0;
};

}  // namespace pc
