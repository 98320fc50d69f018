#include "platform/hosts/sdl/x_connection.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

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

namespace {
// An attach that fails, as on a remote display, is reported as an X error;
// Xlib's default handler would end the process.
bool attach_failed = false;
int note_attach_error(Display*, XErrorEvent*) {
  attach_failed = true;
  return 0;
}
}  // namespace

bool XFrame::open(const XConnection& x, int w, int h) {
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
  auto* shm = new XShmSegmentInfo{};
  XImage* image = XShmCreateImage(d, wa.visual, unsigned(wa.depth), ZPixmap, nullptr, shm,
                                  unsigned(w), unsigned(h));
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
  display_ = d;
  window_ = x.window();
  image_ = image;
  shm_ = shm;
  gc_ = XCreateGC(d, window_, 0, nullptr);
  pixels_ = reinterpret_cast<uint32_t*>(image->data);
  width_ = w;
  height_ = h;
  pitch_ = image->bytes_per_line / 4;
  return true;
}

void XFrame::close() {
  if (!image_) return;
  Display* d = static_cast<Display*>(display_);
  auto* shm = static_cast<XShmSegmentInfo*>(shm_);
  XShmDetach(d, shm);
  XSync(d, False);  // the server has let go before the memory goes
  shmdt(shm->shmaddr);
  auto* image = static_cast<XImage*>(image_);
  image->data = nullptr;
  XDestroyImage(image);
  XFreeGC(d, static_cast<GC>(gc_));
  delete shm;
  image_ = gc_ = shm_ = nullptr;
  pixels_ = nullptr;
  width_ = height_ = pitch_ = 0;
}

void XFrame::put(const SDL_Rect* rects, int n) {
  if (!image_) return;
  Display* d = static_cast<Display*>(display_);
  for (int i = 0; i < n; ++i) {
    const SDL_Rect& r = rects[i];
    XShmPutImage(d, window_, static_cast<GC>(gc_), static_cast<XImage*>(image_), r.x, r.y, r.x, r.y,
                 unsigned(r.w), unsigned(r.h), False);
  }
  XFlush(d);
}

}  // namespace pc
