// What SDL does not cover on X11: full screen without a window manager, and
// a display that goes away.
#include "platform/sdl/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace tavlo {

namespace {

bool X11Of(SDL_Window* window, Display*& display, Window& xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return display != nullptr;
}

// Xlib prints its own line and ends the process unless told otherwise.
int QuietIoError(Display*) { return 0; }

void OnConnectionLost(Display*, void* flag) { *static_cast<volatile std::sig_atomic_t*>(flag) = 1; }

// Set by the error handler. Xlib calls it from inside its own calls, so it
// only sets the flag: no Xlib call may be made there.
volatile std::sig_atomic_t* gWindowGone = nullptr;

int OnXError(Display*, XErrorEvent* e) {
  // Another program destroyed our window (or what it drew on): the window is
  // gone, as a close would take it. Other errors come from requests that
  // failed on their own, and the game goes on.
  if (gWindowGone && (e->error_code == BadWindow || e->error_code == BadDrawable)) *gWindowGone = 1;
  return 0;
}

}  // namespace

bool IsX11Window(SDL_Window* window) {
  Display* d = nullptr;
  Window w = 0;
  return X11Of(window, d, w);
}

bool X11HasDirectRendering(SDL_Window* window) {
  Display* d = nullptr;
  Window w = 0;
  if (!X11Of(window, d, w)) return false;
  int opcode = 0, event = 0, error = 0;
  return XQueryExtension(d, "DRI3", &opcode, &event, &error) ||
         XQueryExtension(d, "DRI2", &opcode, &event, &error);
}

void MarkFullscreenBeforeShowing(SDL_Window* window) {
  Display* d = nullptr;
  Window w = 0;
  if (!X11Of(window, d, w)) return;
  // Added to the states SDL set (no task-bar entry).
  Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  Atom full = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(d, w, state, XA_ATOM, 32, PropModeAppend, reinterpret_cast<unsigned char*>(&full),
                  1);
  XFlush(d);
}

void RequestFullscreenState(SDL_Window* window, bool fullscreen) {
  Display* d = nullptr;
  Window w = 0;
  if (!X11Of(window, d, w)) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = fullscreen ? 1 : 0;  // add, remove
  e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
  e.xclient.data.l[3] = 1;  // a normal application
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

void WatchForLostDisplay(SDL_Window* window, volatile std::sig_atomic_t* lost) {
  Display* d = nullptr;
  Window w = 0;
  if (!X11Of(window, d, w)) return;
  XSetIOErrorHandler(QuietIoError);
  XSetIOErrorExitHandler(d, OnConnectionLost, const_cast<std::sig_atomic_t*>(lost));
}

void WatchForWindowDestroyed() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

bool IsWindowDestroyed(SDL_Window* window, const void* sysWmMessage) {
  const auto* m = static_cast<const SDL_SysWMmsg*>(sysWmMessage);
  if (!m || m->subsystem != SDL_SYSWM_X11 || m->msg.x11.event.type != DestroyNotify) return false;
  Display* d = nullptr;
  Window w = 0;
  return X11Of(window, d, w) && m->msg.x11.event.xdestroywindow.window == w;
}

void WatchForWindowErrors(volatile std::sig_atomic_t* gone) {
  gWindowGone = gone;
  XSetErrorHandler(OnXError);
}

bool X11Strips::Open(SDL_Window* window) {
  Close();
  Display* d = nullptr;
  Window w = 0;
  if (!X11Of(window, d, w)) return false;
  XWindowAttributes attrs{};
  if (!XGetWindowAttributes(d, w, &attrs) || !attrs.visual) return false;
  const Visual* v = attrs.visual;
  // Only the kinds the stretch writes with shifts, in this machine's byte
  // order.
  const bool little = [] {
    const uint16_t one = 1;
    return *reinterpret_cast<const uint8_t*>(&one) == 1;
  }();
  if (ImageByteOrder(d) != (little ? LSBFirst : MSBFirst)) return false;
  if ((attrs.depth == 24 || attrs.depth == 32) && v->red_mask == 0xFF0000 &&
      v->green_mask == 0xFF00 && v->blue_mask == 0xFF) {
    kind_ = PixelKind::Xrgb8888;
  } else if (attrs.depth == 16 && v->red_mask == 0xF800 && v->green_mask == 0x07E0 &&
             v->blue_mask == 0x001F) {
    kind_ = PixelKind::Rgb565;
  } else {
    return false;
  }
  // The image's pixel size must be what the kind writes.
  int formats = 0;
  XPixmapFormatValues* list = XListPixmapFormats(d, &formats);
  int bits = 0;
  for (int i = 0; i < formats; ++i)
    if (list[i].depth == attrs.depth) bits = list[i].bits_per_pixel;
  if (list) XFree(list);
  if (bits != (kind_ == PixelKind::Xrgb8888 ? 32 : 16)) return false;
  display_ = d;
  window_ = w;
  visual_ = attrs.visual;
  depth_ = attrs.depth;
  gc_ = XCreateGC(d, w, 0, nullptr);
  XSetForeground(d, static_cast<GC>(gc_), 0);  // black, in either kind
  shm_ = XShmQueryExtension(d);
  return gc_ != nullptr;
}

void X11Strips::FreeImage() {
  auto* d = static_cast<Display*>(display_);
  auto* img = static_cast<XImage*>(image_);
  auto* info = static_cast<XShmSegmentInfo*>(shmInfo_);
  if (info) {
    XShmDetach(d, info);
    XSync(d, False);
    shmdt(info->shmaddr);
    delete info;
  }
  if (img) {
    img->data = nullptr;  // not Xlib's to free
    XDestroyImage(img);
  }
  image_ = nullptr;
  shmInfo_ = nullptr;
  std::vector<uint8_t>().swap(local_);
  width_ = pitch_ = 0;
}

uint8_t* X11Strips::Strip(int width) {
  if (!display_ || width <= 0) return nullptr;
  if (image_ && width == width_)
    return reinterpret_cast<uint8_t*>(static_cast<XImage*>(image_)->data);
  FreeImage();
  auto* d = static_cast<Display*>(display_);
  auto* visual = static_cast<Visual*>(visual_);
  const auto depth = static_cast<unsigned>(depth_);
  if (shm_) {
    auto* info = new XShmSegmentInfo{};
    XImage* img = XShmCreateImage(d, visual, depth, ZPixmap, nullptr, info,
                                  static_cast<unsigned>(width), kRows);
    if (img) {
      info->shmid =
          shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line) * kRows, IPC_CREAT | 0600);
      void* at = info->shmid >= 0 ? shmat(info->shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
      if (at != reinterpret_cast<void*>(-1)) {
        info->shmaddr = img->data = static_cast<char*>(at);
        info->readOnly = False;
        const bool attached = XShmAttach(d, info);
        XSync(d, False);
        // Gone from the system with the last of us and the server.
        shmctl(info->shmid, IPC_RMID, nullptr);
        if (attached) {
          image_ = img;
          shmInfo_ = info;
          width_ = width;
          pitch_ = img->bytes_per_line;
          return reinterpret_cast<uint8_t*>(img->data);
        }
        shmdt(at);
      } else if (info->shmid >= 0) {
        shmctl(info->shmid, IPC_RMID, nullptr);
      }
      img->data = nullptr;
      XDestroyImage(img);
    }
    delete info;
    shm_ = false;  // a remote display, or no segment to be had: the plain way
  }
  const int bytes = kind_ == PixelKind::Xrgb8888 ? 4 : 2;
  local_.assign(static_cast<size_t>(width) * bytes * kRows, 0);
  XImage* img = XCreateImage(d, visual, depth, ZPixmap, 0, reinterpret_cast<char*>(local_.data()),
                             static_cast<unsigned>(width), kRows, bytes * 8, width * bytes);
  if (!img) return nullptr;
  image_ = img;
  width_ = width;
  pitch_ = img->bytes_per_line;
  return local_.data();
}

bool X11Strips::Put(int x, int y, int width, int rows) {
  if (!image_ || width > width_ || rows > kRows || rows <= 0) return false;
  auto* d = static_cast<Display*>(display_);
  auto* img = static_cast<XImage*>(image_);
  auto* gc = static_cast<GC>(gc_);
  if (shmInfo_) {
    if (!XShmPutImage(d, window_, gc, img, 0, 0, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(rows), False))
      return false;
    // The server reads the strip when it gets to the request: wait for it
    // before the strip is written again.
    XSync(d, False);
    return true;
  }
  XPutImage(d, window_, gc, img, 0, 0, x, y, static_cast<unsigned>(width),
            static_cast<unsigned>(rows));
  return true;
}

void X11Strips::FillBlack(int x, int y, int width, int height) {
  if (!display_ || width <= 0 || height <= 0) return;
  XFillRectangle(static_cast<Display*>(display_), window_, static_cast<GC>(gc_), x, y,
                 static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void X11Strips::Flush() {
  if (display_) XFlush(static_cast<Display*>(display_));
}

void X11Strips::Forget() {
  delete static_cast<XShmSegmentInfo*>(shmInfo_);
  display_ = nullptr;
  gc_ = image_ = shmInfo_ = nullptr;
  std::vector<uint8_t>().swap(local_);
}

void X11Strips::Close() {
  if (!display_) return;
  FreeImage();
  if (gc_) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
  gc_ = nullptr;
  display_ = nullptr;
}

}  // namespace tavlo
