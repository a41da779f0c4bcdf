// The few things the game needs from X11 that SDL does not give: a full
// screen window that is made full screen before it is shown (so there is
// no wait for a window manager to confirm it, and no window manager is
// needed at all), and hearing about a lost display server instead of
// being ended by Xlib.
#pragma once

#include <csignal>

struct SDL_Window;

namespace tavlo {

// True when the window lives on an X11 display.
bool IsX11Window(SDL_Window* window);

// Before the window is first shown: ask the window manager to show it full
// screen (_NET_WM_STATE_FULLSCREEN). Without a window manager the window's
// own size, the whole screen, is what counts.
void MarkFullscreenBeforeShowing(SDL_Window* window);

// A shown window: into or out of the full-screen state of the window
// manager (a no-op without one).
void RequestFullscreenState(SDL_Window* window, bool fullscreen);

// True when the X server offers direct rendering (DRI3 or DRI2): without
// it, OpenGL there is drawn by the CPU.
bool X11HasDirectRendering(SDL_Window* window);

// From now on a broken connection to the display server sets *lost and the
// program goes on; every later Xlib call on it returns at once. The flag
// must outlive the connection.
void WatchForLostDisplay(SDL_Window* window, volatile std::sig_atomic_t* lost);

}  // namespace tavlo
