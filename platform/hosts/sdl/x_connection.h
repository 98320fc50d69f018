// The X connection under an SDL window. SDL's event pump costs a dozen
// system calls even when X has sent nothing, so the host looks at the
// connection itself and pumps only when there is something to take.
#pragma once

#include <SDL.h>

#include <chrono>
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

  // With no window manager to grant the window's requests, moves and sizes it to `r` as one
  // would; false, and nothing done, when one is there.
  bool place_unmanaged(const SDL_Rect& r) const;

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
//
// There are kPictures pictures, used in turn, so that updates can be handed
// over before their time: the server holds each back until then (the SYNC
// extension's wait on its own clock, SERVERTIME), and the program does not
// have to wake for them. A picture held back is drawn in again only a while
// after its time, when the server has copied it.
class XFrame {
 public:
  using Time = std::chrono::steady_clock::time_point;
  // One for the update shown at a wake-up, the rest for those held after it.
  static constexpr int kPictures = 4;

  XFrame() = default;
  XFrame(const XFrame&) = delete;
  XFrame& operator=(const XFrame&) = delete;
  ~XFrame() { close(); }

  // A w x h picture for the window; false when the server cannot share
  // memory with this process, or its pixels are not 0x00RRGGBB words.
  // `frame` is the time between frames; an update is held kPictures frames
  // at most.
  bool open(const XConnection& x, int w, int h, std::chrono::microseconds frame);
  void close();
  explicit operator bool() const { return buffers_[0].image != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The picture the next put() sends, and whether it may be drawn in at `now`.
  uint32_t* pixels() const { return buffers_[next_].pixels; }
  int pitch() const { return pitch_; }  // in pixels
  bool ready(Time now) const { return now >= buffers_[next_].free_at; }
  Time free_at() const { return buffers_[next_].free_at; }
  // Whether the server can hold updates back at all.
  bool holds() const { return servertime_ != 0; }
  // Whether the server can hold the next update back until its time: it has
  // the clock, and a picture stays free for the update shown next.
  bool can_hold(Time now) const;
  // Sends the rectangles of pixels() to the window, to show at `at` or, when
  // that is not later than `now`, soon; then the next picture is next. The
  // update may wait in Xlib's buffer until `send_by`, for the next put or
  // flush(); not later than `now`, it goes at once.
  void put(const SDL_Rect* rects, int n, Time now, Time at, Time send_by);
  // Sends what waits. send_by() is when it has to go, Time{} for nothing.
  void flush();
  Time send_by() const { return send_by_; }

 private:
  struct Buffer {
    void* image = nullptr;  // Xlib's XImage
    void* shm = nullptr;    // XShmSegmentInfo
    uint32_t* pixels = nullptr;
    Time free_at{};
  };
  bool open_buffer(Buffer& b, void* visual, int depth, int w, int h);
  void find_servertime();
  bool sync_clock();
  // SERVERTIME's value, in milliseconds, at `at`; 0 when not known.
  uint64_t server_ms(Time at) const;

  void* display_ = nullptr;
  unsigned long window_ = 0;
  void* gc_ = nullptr;
  Buffer buffers_[kPictures];
  int next_ = 0;
  int width_ = 0, height_ = 0, pitch_ = 0;
  std::chrono::microseconds frame_{0};
  unsigned long servertime_ = 0;  // the counter, 0 without one
  uint64_t clock_ms_ = 0;         // SERVERTIME at clock_at_
  Time clock_at_{};
  Time held_until_{};  // no update is held back from then on
  Time send_by_{};
};

}  // namespace pc
