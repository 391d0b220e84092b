// bare_window: the yardstick for the game's window figures. A plain SDL2 program, no engine:
// a 1334x750 window made the way SdlWindow makes it (same hints, window flags, accelerated
// renderer with vsync, software fallback, premultiplied blend when the renderer takes it), the
// painted sheets a stage-3 frame draws from, and each frame the quads of one recorded stage-3
// frame (stage3_frame.txt: 68 quads, caught from `murkwell --stage 3` at frame 300 by
// first_present.c), drawn with SDL_RenderGeometry one sheet run at a time, as the game does.
// The loop sleeps out the rest of a 60th of a second like the game's.
//
// Prints one JSON line: frame, draw and present p50/p99 in ms (frame = draw + present, the
// sleep left out, as in the game's --profile) and the ms from launch to the first presented
// frame; launch is MURKWELL_LAUNCH_NS (CLOCK_REALTIME ns, set by whoever starts the program) when
// given, else the start of main. Peak memory: run it under /usr/bin/time -f %M.
//
//   bare_window [--seconds S] [--sprites N] [--no-draw] [--sheets DIR] [--frame FILE]
//
// --sprites N draws the recorded quads over and over until N are drawn (default: the 68 of the
// recording); --no-draw only clears and presents the window, with no sheet loaded.
#include <SDL2/SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifndef BARE_SHEETS_DIR
#define BARE_SHEETS_DIR "generated/Sprites"
#endif
#ifndef BARE_FRAME_FILE
#define BARE_FRAME_FILE "stage3_frame.txt"
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct Quad {
  int textureWidth = 0, textureHeight = 0;
  float x0, y0, x1, y1, u0, v0, u1, v1;
};

double NowRealNs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// The sheets by their size in the recording; the small textures are the game's text lines,
// stood in for by plain white ones of the same size.
std::string SheetFor(int w, int h) {
  if (w == 4095 && h == 2321) return "Fish_2.png";
  if (w == 4095 && h == 4090) return "Fish.png";
  if (w == 4008 && h == 3296) return "Backgrounds.png";
  if (w == 2042 && h == 618) return "UI.png";
  return "";
}

SDL_Texture* LoadSheet(SDL_Renderer* r, const std::string& path, SDL_BlendMode blend) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "bare_window: %s: %s\n", path.c_str(), cairo_status_to_string(cairo_surface_status(s)));
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (t) {
    SDL_UpdateTexture(t, nullptr, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s));
    SDL_SetTextureBlendMode(t, blend);
  } else {
    std::fprintf(stderr, "bare_window: %s: %s\n", path.c_str(), SDL_GetError());
  }
  cairo_surface_destroy(s);
  return t;
}

SDL_Texture* WhiteTexture(SDL_Renderer* r, int w, int h, SDL_BlendMode blend) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, 0xffffffffu);
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
  SDL_SetTextureBlendMode(t, blend);
  return t;
}

bool ReadFrame(const std::string& path, std::vector<Quad>& quads) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "bare_window: %s cannot be read\n", path.c_str());
    return false;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty()) continue;
    std::istringstream s(line);
    Quad q;
    if (!(s >> q.textureWidth >> q.textureHeight >> q.x0 >> q.y0 >> q.x1 >> q.y1 >> q.u0 >> q.v0 >> q.u1 >> q.v1)) {
      std::fprintf(stderr, "bare_window: %s line %d: expected 2 integers and 8 numbers\n", path.c_str(), n);
      return false;
    }
    quads.push_back(q);
  }
  if (quads.empty()) std::fprintf(stderr, "bare_window: %s holds no quads\n", path.c_str());
  return !quads.empty();
}

}  // namespace

int main(int argc, char** argv) {
  const double launchNs = std::getenv("MURKWELL_LAUNCH_NS") ? std::atof(std::getenv("MURKWELL_LAUNCH_NS")) : NowRealNs();
  double seconds = 15;
  int sprites = -1;
  bool draw = true;
  std::string sheets = BARE_SHEETS_DIR, frameFile = BARE_FRAME_FILE;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "bare_window: %s needs a value\n", name);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--seconds") seconds = std::atof(value("--seconds"));
    else if (a == "--sprites") sprites = std::atoi(value("--sprites"));
    else if (a == "--no-draw") draw = false;
    else if (a == "--sheets") sheets = value("--sheets");
    else if (a == "--frame") frameFile = value("--frame");
    else {
      std::fprintf(stderr, "usage: bare_window [--seconds S] [--sprites N] [--no-draw] [--sheets DIR] [--frame FILE]\n");
      return 2;
    }
  }
  if (!(seconds > 0)) {
    std::fprintf(stderr, "bare_window: --seconds wants a number above 0\n");
    return 2;
  }

  std::vector<Quad> recorded;
  if (draw && !ReadFrame(frameFile, recorded)) return 1;

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare_window: SDL video could not start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1334, 750,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "bare_window: the window could not open: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    std::fprintf(stderr, "bare_window: no renderer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  SDL_BlendMode blend = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                   SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                   SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  bool premultiplied = false;
  if (SDL_Texture* probe = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
    premultiplied = SDL_SetTextureBlendMode(probe, blend) == 0;
    SDL_DestroyTexture(probe);
  }
  if (!premultiplied) blend = SDL_BLENDMODE_BLEND;  // the colours stay as painted; only the sums differ a little
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

  // The sheets are read before the first frame, as the game's loading does before its first.
  std::map<std::pair<int, int>, SDL_Texture*> textures;
  std::vector<Quad> quads;
  if (draw) {
    for (const Quad& q : recorded) {
      auto key = std::make_pair(q.textureWidth, q.textureHeight);
      if (textures.count(key)) continue;
      std::string sheet = SheetFor(q.textureWidth, q.textureHeight);
      SDL_Texture* t = sheet.empty() ? WhiteTexture(r, q.textureWidth, q.textureHeight, blend)
                                     : LoadSheet(r, sheets + "/" + sheet, blend);
      if (!t) return 1;
      textures[key] = t;
    }
    std::size_t n = sprites >= 0 ? static_cast<std::size_t>(sprites) : recorded.size();
    for (std::size_t i = 0; i < n; ++i) quads.push_back(recorded[i % recorded.size()]);
  }

  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
  std::vector<double> drawMs, presentMs, frameMs;
  double firstPresentMs = -1;
  const double frameSeconds = 1.0 / 60;
  auto start = Clock::now();
  bool running = true;
  while (running) {
    auto frameStart = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) running = false;
    SDL_SetRenderDrawColor(r, 10, 40, 70, 255);
    SDL_RenderClear(r);
    // One SDL_RenderGeometry call for each run of quads on the same texture.
    for (std::size_t i = 0; i < quads.size();) {
      std::size_t j = i;
      verts.clear();
      indices.clear();
      auto key = std::make_pair(quads[i].textureWidth, quads[i].textureHeight);
      for (; j < quads.size() && std::make_pair(quads[j].textureWidth, quads[j].textureHeight) == key; ++j) {
        const Quad& q = quads[j];
        int b = static_cast<int>(verts.size());
        SDL_Color c{255, 255, 255, 255};
        verts.push_back({{q.x0, q.y0}, c, {q.u0, q.v0}});
        verts.push_back({{q.x1, q.y0}, c, {q.u1, q.v0}});
        verts.push_back({{q.x1, q.y1}, c, {q.u1, q.v1}});
        verts.push_back({{q.x0, q.y1}, c, {q.u0, q.v1}});
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
      }
      SDL_RenderGeometry(r, textures[key], verts.data(), static_cast<int>(verts.size()), indices.data(),
                         static_cast<int>(indices.size()));
      i = j;
    }
    auto drawn = Clock::now();
    SDL_RenderPresent(r);
    auto presented = Clock::now();
    if (firstPresentMs < 0) firstPresentMs = (NowRealNs() - launchNs) / 1e6;
    drawMs.push_back(std::chrono::duration<double, std::milli>(drawn - frameStart).count());
    presentMs.push_back(std::chrono::duration<double, std::milli>(presented - drawn).count());
    frameMs.push_back(std::chrono::duration<double, std::milli>(presented - frameStart).count());
    if (std::chrono::duration<double>(presented - start).count() >= seconds) break;
    auto frameEnd = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds));
    if (Clock::now() < frameEnd) std::this_thread::sleep_until(frameEnd);
  }

  std::printf(
      "{\"bare\":{\"renderer\":\"%s\",\"vsync\":%s,\"sprites\":%zu,\"frames\":%zu,"
      "\"draw\":{\"p50\":%.4f,\"p99\":%.4f},\"present\":{\"p50\":%.4f,\"p99\":%.4f},"
      "\"frame\":{\"p50\":%.4f,\"p99\":%.4f},\"first_present_ms\":%.1f}}\n",
      info.name ? info.name : "", (info.flags & SDL_RENDERER_PRESENTVSYNC) ? "true" : "false", quads.size(),
      frameMs.size(), Percentile(drawMs, 0.5), Percentile(drawMs, 0.99), Percentile(presentMs, 0.5),
      Percentile(presentMs, 0.99), Percentile(frameMs, 0.5), Percentile(frameMs, 0.99), firstPresentMs);
  for (auto& [key, t] : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
