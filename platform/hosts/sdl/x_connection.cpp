#include "platform/hosts/sdl/x_connection.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/sync.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace pc {

bool XConnection::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display_ = info.info.x11.display;
  window_ = info.info.x11.window;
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

namespace {
// An attach that fails, as on a remote display, is reported as an X error;
// Xlib's default handler would end the process.
bool attach_failed = false;
int note_attach_error(Display*, XErrorEvent*) {
  attach_failed = true;
  return 0;
}
}  // namespace

bool XFrame::open(const XConnection& x, int w, int h, std::chrono::microseconds frame) {
  close();
  if (!x || w <= 0 || h <= 0) return false;
  Display* d = static_cast<Display*>(x.display());
  if (!XShmQueryExtension(d)) return false;
  // SDL takes a DirectColor visual where the server has one, and gives the
  // window a colormap that maps each component to itself.
  XWindowAttributes wa;
  if (!XGetWindowAttributes(d, x.window(), &wa) ||
      (wa.visual->c_class != TrueColor && wa.visual->c_class != DirectColor) ||
      wa.visual->red_mask != 0xff0000 || wa.visual->green_mask != 0xff00 ||
      wa.visual->blue_mask != 0xff)
    return false;
  display_ = d;
  window_ = x.window();
  for (Buffer& b : buffers_)
    if (!open_buffer(b, wa.visual, wa.depth, w, h)) {
      close();
      return false;
    }
  gc_ = XCreateGC(d, window_, 0, nullptr);
  width_ = w;
  height_ = h;
  pitch_ = static_cast<XImage*>(buffers_[0].image)->bytes_per_line / 4;
  frame_ = frame;
  find_servertime();
  return true;
}

bool XFrame::open_buffer(Buffer& b, void* visual, int depth, int w, int h) {
  Display* d = static_cast<Display*>(display_);
  auto* shm = new XShmSegmentInfo{};
  XImage* image = XShmCreateImage(d, static_cast<Visual*>(visual), unsigned(depth), ZPixmap,
                                  nullptr, shm, unsigned(w), unsigned(h));
  if (!image || image->bits_per_pixel != 32 || image->byte_order != LSBFirst ||
      image->bytes_per_line % 4 != 0) {
    if (image) XDestroyImage(image);
    delete shm;
    return false;
  }
  shm->shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * unsigned(h), IPC_CREAT | 0600);
  void* at = shm->shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(shm->shmid, nullptr, 0);
  bool ok = at != reinterpret_cast<void*>(-1);
  if (ok) {
    shm->shmaddr = image->data = static_cast<char*>(at);
    shm->readOnly = False;
    XSync(d, False);
    attach_failed = false;
    auto* previous = XSetErrorHandler(note_attach_error);
    ok = XShmAttach(d, shm) && (XSync(d, False), !attach_failed);
    XSetErrorHandler(previous);
  }
  // Marked for removal now, the segment goes once both sides let go.
  if (shm->shmid >= 0) shmctl(shm->shmid, IPC_RMID, nullptr);
  if (!ok) {
    if (at != reinterpret_cast<void*>(-1)) shmdt(at);
    image->data = nullptr;
    XDestroyImage(image);
    delete shm;
    return false;
  }
  b.image = image;
  b.shm = shm;
  b.pixels = reinterpret_cast<uint32_t*>(image->data);
  b.free_at = Time{};
  return true;
}

void XFrame::flush() {
  if (!display_) return;
  XFlush(static_cast<Display*>(display_));
  send_by_ = Time{};
}

void XFrame::close() {
  if (!display_) return;
  send_by_ = Time{};
  Display* d = static_cast<Display*>(display_);
  for (const Buffer& b : buffers_)
    if (b.image) XShmDetach(d, static_cast<XShmSegmentInfo*>(b.shm));
  XSync(d, False);  // the server has let go before the memory goes
  for (Buffer& b : buffers_) {
    if (!b.image) continue;
    auto* shm = static_cast<XShmSegmentInfo*>(b.shm);
    shmdt(shm->shmaddr);
    auto* image = static_cast<XImage*>(b.image);
    image->data = nullptr;
    XDestroyImage(image);
    delete shm;
    b = Buffer{};
  }
  if (gc_) XFreeGC(d, static_cast<GC>(gc_));
  gc_ = nullptr;
  display_ = nullptr;
  next_ = 0;
  width_ = height_ = pitch_ = 0;
  servertime_ = 0;
  held_until_ = Time{};
}

void XFrame::find_servertime() {
  Display* d = static_cast<Display*>(display_);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XSyncQueryExtension(d, &event, &error) || !XSyncInitialize(d, &major, &minor)) return;
  int n = 0;
  XSyncSystemCounter* counters = XSyncListSystemCounters(d, &n);
  for (int i = 0; i < n; ++i)
    if (std::strcmp(counters[i].name, "SERVERTIME") == 0) servertime_ = counters[i].counter;
  if (counters) XSyncFreeSystemCounterList(counters);
  if (servertime_ && !sync_clock()) servertime_ = 0;
}

// Reads SERVERTIME, a round trip; its value is taken as the server's time
// halfway through.
bool XFrame::sync_clock() {
  const Time now = std::chrono::steady_clock::now();
  XSyncValue value;
  if (!XSyncQueryCounter(static_cast<Display*>(display_), servertime_, &value)) return false;
  const Time back = std::chrono::steady_clock::now();
  clock_ms_ = uint64_t(uint32_t(XSyncValueHigh32(value))) << 32 | XSyncValueLow32(value);
  clock_at_ = now + (back - now) / 2;
  return true;
}

uint64_t XFrame::server_ms(Time at) const {
  using namespace std::chrono;
  const int64_t us = duration_cast<microseconds>(at - clock_at_).count();
  const int64_t ms = int64_t(clock_ms_) + (us + 999) / 1000;
  // The server counts milliseconds in 32 bits: a wait across the wrap would
  // last until the count came round again.
  constexpr int64_t kWrapMs = int64_t(1) << 32, kMarginMs = 60'000;
  return ms > 0 && ms < kWrapMs - kMarginMs ? uint64_t(ms) : 0;
}

bool XFrame::can_hold(Time now) const {
  if (!servertime_ || !ready(now)) return false;
  int held = 0;
  for (const Buffer& b : buffers_) held += b.free_at > now;
  return held < kPictures - 1;
}

void XFrame::put(const SDL_Rect* rects, int n, Time now, Time at, Time send_by) {
  Buffer& b = buffers_[next_];
  if (!b.image) return;
  Display* d = static_cast<Display*>(display_);
  constexpr auto kClockCheck = std::chrono::seconds(10);
  // The clocks are compared again now and then, while nothing is held.
  if (servertime_ && now >= held_until_ && now - clock_at_ >= kClockCheck && !sync_clock())
    servertime_ = 0;
  const Time until = std::min(at, now + kPictures * frame_);
  const uint64_t hold_ms = servertime_ && at > now ? server_ms(until) : 0;
  if (hold_ms) {
    // The server stops reading this connection until its clock reaches the
    // time; a huge threshold keeps it from sending an event when it does.
    XSyncWaitCondition c{};
    c.trigger.counter = servertime_;
    c.trigger.value_type = XSyncAbsolute;
    XSyncIntsToValue(&c.trigger.wait_value, unsigned(hold_ms), int(hold_ms >> 32));
    c.trigger.test_type = XSyncPositiveComparison;
    XSyncIntsToValue(&c.event_threshold, 0xFFFFFFFFu, 0x7FFFFFFF);
    XSyncAwait(d, &c, 1);
    held_until_ = until;
  }
  for (int i = 0; i < n; ++i) {
    const SDL_Rect& r = rects[i];
    XShmPutImage(d, window_, static_cast<GC>(gc_), static_cast<XImage*>(b.image), r.x, r.y, r.x,
                 r.y, unsigned(r.w), unsigned(r.h), False);
  }
  if (send_by <= now)
    flush();
  else if (send_by_ == Time{} || send_by < send_by_)
    send_by_ = send_by;
  // The server copies the pixels when it reaches the update: at once, or
  // after what it holds, give or take a millisecond of its clock.
  const Time copied = std::max(hold_ms ? until : now, held_until_);
  b.free_at = copied > now ? copied + frame_ / 4 : now;
  next_ = (next_ + 1) % kPictures;
}

}  // namespace pc
