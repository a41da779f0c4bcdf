/* Preloaded into the game by game_bench.py: writes the CLOCK_MONOTONIC time
 * of the first presentation that shows anything but black to the file named
 * by TAVLO_FIRST_FRAME, then stays out of the way. The picture reaches the
 * window through SDL's window surface, its renderer, or straight through
 * Xlib's images. */
#define _GNU_SOURCE
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

// Set by the first lit picture on whichever route it comes; after that the wrappers only pass
// their calls on.
static int reported;

// The clock is read before the path is looked up and the file opened, so neither adds to the time
// written. The flag goes up before the early returns, so a missing variable or a file that won't
// open is not tried again.
static void Report(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  reported = 1;
  const char* path = getenv("TAVLO_FIRST_FRAME");
  if (!path) return;
  FILE* f = fopen(path, "w");
  if (!f) return;
  fprintf(f, "%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
  fclose(f);
}

// Samples a coarse grid and returns 1 at the first pixel that isn't black. At 640x480 the rows are
// 60, 121, ... 426 and the columns 80, 161, ... 566, so 49 pixels are read at most. Below 8 pixels
// a side the step becomes 1 and that side is read in full.
static int Lit(const void* pixels, int pitch, int w, int h, int bpp) {
  for (int y = h / 8; y < h; y += h / 8 + 1)
    for (int x = w / 8; x < w; x += w / 8 + 1) {
      const Uint8* p = (const Uint8*)pixels + (size_t)y * pitch + (size_t)x * bpp;
      // The fourth byte of a 32-bit pixel is left out: it can hold alpha, which would make opaque
      // black count as lit.
      for (int i = 0; i < (bpp > 3 ? 3 : bpp); ++i)
        if (p[i]) return 1;
    }
  return 0;
}

static void CheckWindow(SDL_Window* window) {
  if (reported) return;
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (s && Lit(s->pixels, s->pitch, s->w, s->h, s->format->BytesPerPixel)) Report();
}

// RTLD_NEXT finds the definition after this library's own, which is SDL's; calling the function by
// its name here would recurse for ever. The other wrappers do the same.
int SDL_UpdateWindowSurface(SDL_Window* window) {
  static int (*real)(SDL_Window*);
  if (!real) real = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  CheckWindow(window);
  return real(window);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n) {
  static int (*real)(SDL_Window*, const SDL_Rect*, int);
  if (!real)
    real = (int (*)(SDL_Window*, const SDL_Rect*, int))dlsym(RTLD_NEXT,
                                                             "SDL_UpdateWindowSurfaceRects");
  CheckWindow(window);
  return real(window, rects, n);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static void (*real)(SDL_Renderer*);
  if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  if (!reported) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    static Uint32 px[64 * 64];
    // A 64x64 square from the middle, at 288,208 in a 640x480 output. It is read before the real
    // call, because the back buffer's contents can't be relied on after a present.
    SDL_Rect r = {w / 2 - 32, h / 2 - 32, 64, 64};
    if (w > 64 && h > 64 &&
        SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_ARGB8888, px, 64 * 4) == 0 &&
        Lit(px, 64 * 4, 64, 64, 4))
      Report();
  }
  real(renderer);
}

static void CheckImage(XImage* image, int x, int y, unsigned w, unsigned h) {
  // Not the pointer's bitmaps: only pictures of at least 16 bits, 64 wide.
  if (reported || !image || !image->data || image->bits_per_pixel < 16 || w < 64 || h < 1) return;
  // Only the part being put counts, so sampling starts at its first pixel within the image, while
  // the pitch stays that of the whole image.
  const char* at = image->data + (size_t)y * image->bytes_per_line +
                   (size_t)x * (image->bits_per_pixel / 8);
  if (Lit(at, image->bytes_per_line, (int)w, (int)h, image->bits_per_pixel / 8)) Report();
}

Bool XShmPutImage(Display* d, Drawable dr, GC gc, XImage* image, int sx, int sy, int dx, int dy,
                  unsigned w, unsigned h, Bool send) {
  static Bool (*real)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned,
                      Bool);
  if (!real) real = dlsym(RTLD_NEXT, "XShmPutImage");
  CheckImage(image, sx, sy, w, h);
  return real(d, dr, gc, image, sx, sy, dx, dy, w, h, send);
}

int XPutImage(Display* d, Drawable dr, GC gc, XImage* image, int sx, int sy, int dx, int dy,
              unsigned w, unsigned h) {
  static int (*real)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
  if (!real) real = dlsym(RTLD_NEXT, "XPutImage");
  CheckImage(image, sx, sy, w, h);
  return real(d, dr, gc, image, sx, sy, dx, dy, w, h);
}
