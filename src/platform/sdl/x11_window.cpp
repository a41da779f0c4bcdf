#include "platform/sdl/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

}  // namespace tavlo
