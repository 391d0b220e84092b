// Preloaded into a windowed program by scripts/window-bench.sh (LD_PRELOAD): prints, once, the
// milliseconds from the moment named in MURKWELL_LAUNCH_NS (CLOCK_REALTIME, set by the script
// just before it starts the program) to the first SDL_RenderPresent's return, and to the return
// of the first one whose frame drew from a texture (a window's first picture rather than its
// first cleared frame), and at exit the ms to the last present whose frame first drew from a sheet
// (a texture of 100,000 pixels or more) not drawn from before; each such present is printed as it
// happens with the sheet's pixel count (the title's first full picture is the one that first
// draws the largest sheet, the background), and what a
// frame drew through SDL_RenderGeometry: quads a frame (median and peak over the frames after the
// first second) and the mean screen area of a textured quad. Nothing in the game depends on it.
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long now_ns(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

enum { kMaxFrames = 1 << 16 };
static int frames_;
static int quads_[kMaxFrames];
static int frameQuads_;
static int calls_[kMaxFrames];
static int frameCalls_;
static double texturedArea_;
static long long texturedQuads_;
static int presented_;
static int drawnPresented_;
static int frameTextured_;
static SDL_Texture* sheets_[64];
static int sheetCount_;
static int frameNewSheet_;
static int newSheetPixels_[64];
static int newSheets_;
static double lastNewSheetMs_ = -1;

// With MURKWELL_DUMP_QUADS=FILE, frame 300's quads go to FILE, one a line: texture width and
// height (0 0 untextured), screen bounds, texture bounds (0..1).
static void DumpQuads(SDL_Texture* t, const SDL_Vertex* v, const int* idx, int n) {
  static FILE* out;
  static int opened;
  if (frames_ != 300) return;
  if (!opened) {
    opened = 1;
    const char* path = getenv("MURKWELL_DUMP_QUADS");
    if (path) out = fopen(path, "w");
  }
  if (!out) return;
  int tw = 0, th = 0;
  if (t) SDL_QueryTexture(t, NULL, NULL, &tw, &th);
  for (int q = 0; q + 5 < n; q += 6) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, u0 = 1e9f, v0 = 1e9f, u1 = -1e9f, v1 = -1e9f;
    for (int k = 0; k < 6; ++k) {
      const SDL_Vertex* p = &v[idx ? idx[q + k] : q + k];
      if (p->position.x < x0) x0 = p->position.x;
      if (p->position.x > x1) x1 = p->position.x;
      if (p->position.y < y0) y0 = p->position.y;
      if (p->position.y > y1) y1 = p->position.y;
      if (p->tex_coord.x < u0) u0 = p->tex_coord.x;
      if (p->tex_coord.x > u1) u1 = p->tex_coord.x;
      if (p->tex_coord.y < v0) v0 = p->tex_coord.y;
      if (p->tex_coord.y > v1) v1 = p->tex_coord.y;
    }
    fprintf(out, "%d %d %.0f %.0f %.0f %.0f %.4f %.4f %.4f %.4f\n", tw, th, x0, y0, x1, y1, u0, v0, u1, v1);
  }
  fflush(out);
}

int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* idx, int ni) {
  static int (*real)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);
  if (!real) real = (int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int))dlsym(RTLD_NEXT, "SDL_RenderGeometry");
  int n = idx ? ni : nv;
  frameQuads_ += n / 6;
  ++frameCalls_;
  DumpQuads(t, v, idx, n);
  if (t) {
    for (int i = 0; i + 2 < n; i += 3) {
      const SDL_Vertex* a = &v[idx ? idx[i] : i];
      const SDL_Vertex* b = &v[idx ? idx[i + 1] : i + 1];
      const SDL_Vertex* c = &v[idx ? idx[i + 2] : i + 2];
      double cross = (b->position.x - a->position.x) * (c->position.y - a->position.y) -
                     (c->position.x - a->position.x) * (b->position.y - a->position.y);
      texturedArea_ += (cross < 0 ? -cross : cross) / 2;
    }
    texturedQuads_ += n / 6;
    frameTextured_ = 1;
    int tw = 0, th = 0, seen = 0;
    SDL_QueryTexture(t, NULL, NULL, &tw, &th);
    for (int i = 0; i < sheetCount_; ++i) seen |= sheets_[i] == t;
    if (!seen && tw * th >= 100000 && sheetCount_ < 64) {
      sheets_[sheetCount_++] = t;
      frameNewSheet_ = 1;
      newSheetPixels_[newSheets_++] = tw * th;
    }
  }
  return real(r, t, v, nv, idx, ni);
}

void SDL_RenderPresent(SDL_Renderer* r) {
  static void (*real)(SDL_Renderer*);
  if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(r);
  if (!presented_) {
    presented_ = 1;
    const char* launch = getenv("MURKWELL_LAUNCH_NS");
    if (launch) fprintf(stderr, "first_present_ms %.1f\n", (now_ns() - atoll(launch)) / 1e6);
  }
  if (!drawnPresented_ && frameTextured_) {
    drawnPresented_ = 1;
    const char* launch = getenv("MURKWELL_LAUNCH_NS");
    if (launch) fprintf(stderr, "first_drawn_present_ms %.1f\n", (now_ns() - atoll(launch)) / 1e6);
  }
  if (frameNewSheet_) {
    const char* launch = getenv("MURKWELL_LAUNCH_NS");
    if (launch) {
      lastNewSheetMs_ = (now_ns() - atoll(launch)) / 1e6;
      for (int i = 0; i < newSheets_; ++i)
        fprintf(stderr, "sheet_first_present_ms %.1f pixels %d frame %d\n", lastNewSheetMs_, newSheetPixels_[i], frames_);
    }
  }
  newSheets_ = 0;
  frameNewSheet_ = 0;
  frameTextured_ = 0;
  if (frames_ < kMaxFrames) {
    calls_[frames_] = frameCalls_;
    quads_[frames_++] = frameQuads_;
  }
  frameQuads_ = 0;
  frameCalls_ = 0;
}

static int cmp(const void* a, const void* b) { return *(const int*)a - *(const int*)b; }

__attribute__((destructor)) static void report(void) {
  if (lastNewSheetMs_ >= 0) fprintf(stderr, "last_new_sheet_present_ms %.1f (%d sheets)\n", lastNewSheetMs_, sheetCount_);
  if (frames_ <= 60) return;
  int n = frames_ - 60;  // the first second holds the loading frames
  qsort(quads_ + 60, (size_t)n, sizeof(int), cmp);
  qsort(calls_ + 60, (size_t)n, sizeof(int), cmp);
  fprintf(stderr, "frame_calls p50 %d; frame_quads p50 %d max %d; textured quad mean area %.0f px over %lld quads\n", calls_[60 + n / 2], quads_[60 + n / 2],
          quads_[60 + n - 1], texturedQuads_ ? texturedArea_ / texturedQuads_ : 0.0,
          texturedQuads_);
}
