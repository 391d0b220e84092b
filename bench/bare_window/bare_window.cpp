// bare_window: the yardstick for the game's window figures. A plain SDL2 program, no engine:
// a 1334x750 window made the way SdlWindow makes it (same hints, window flags, accelerated
// renderer with vsync, software fallback, premultiplied blend when the renderer takes it), the
// painted sheets a stage-3 frame draws from, and each frame the quads of one recorded stage-3
// frame (stage3_frame.txt: 68 quads, caught from `murkwell --stage 3` at frame 300 by
// first_present.c), drawn with SDL_RenderGeometry one sheet run at a time, as the game does.
// The recording names its sprites, so the sheet and the rectangle of each come from the atlas
// (atlas.json beside the sheets) of whatever paint is current:
//   sprite <name> <x0 y0 x1 y1: screen px> <u0 v0 u1 v1: fractions of the sprite from its top-left>
//   white <w> <h> <x0 y0 x1 y1> <u0 v0 u1 v1>     a text line of the game, stood in for by a white texture
// Sheets are decoded with libpng straight into the buffer that is uploaded, as the game reads them.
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
#include <png.h>

#include <nlohmann/json.hpp>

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
  std::string sheet;  // sheet file, or "" for a white stand-in of textureWidth x textureHeight
  int textureWidth = 0, textureHeight = 0;
  float x0, y0, x1, y1, u0, v0, u1, v1;  // u, v: 0..1 across the texture
  std::string key() const { return sheet.empty() ? std::to_string(textureWidth) + "x" + std::to_string(textureHeight) : sheet; }
};

struct AtlasEntry {
  std::string sheet;
  int x = 0, y = 0, w = 0, h = 0;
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

SDL_Texture* LoadSheet(SDL_Renderer* r, const std::string& path, SDL_BlendMode blend, bool premultiplied) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    std::fprintf(stderr, "bare_window: %s: %s\n", path.c_str(), image.message);
    return nullptr;
  }
  image.format = PNG_FORMAT_BGRA;
  int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
    std::fprintf(stderr, "bare_window: %s: %s\n", path.c_str(), image.message);
    png_image_free(&image);
    return nullptr;
  }
  if (premultiplied)
    for (std::uint32_t& p : px) {
      std::uint32_t a = p >> 24;
      if (a == 255) continue;
      auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      p = (a << 24) | (mul((p >> 16) & 0xff) << 16) | (mul((p >> 8) & 0xff) << 8) | mul(p & 0xff);
    }
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (t) {
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, blend);
  } else {
    std::fprintf(stderr, "bare_window: %s: %s\n", path.c_str(), SDL_GetError());
  }
  return t;
}

bool ReadAtlas(const std::string& path, std::map<std::string, AtlasEntry>& atlas) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "bare_window: %s cannot be read (paint the sprites first)\n", path.c_str());
    return false;
  }
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    for (auto& [name, e] : j.at("sprites").items())
      atlas[name] = {e.at("sheet").get<std::string>(), e.at("x").get<int>(), e.at("y").get<int>(),
                     e.at("w").get<int>(), e.at("h").get<int>()};
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bare_window: %s: %s\n", path.c_str(), e.what());
    return false;
  }
  return true;
}

int PngSide(const std::string& path, bool height) {
  unsigned char b[24] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(b), 24);
  int at = height ? 20 : 16;
  return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

SDL_Texture* WhiteTexture(SDL_Renderer* r, int w, int h, SDL_BlendMode blend) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, 0xffffffffu);
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
  SDL_SetTextureBlendMode(t, blend);
  return t;
}

bool ReadFrame(const std::string& path, const std::string& sheets, std::vector<Quad>& quads) {
  std::map<std::string, AtlasEntry> atlas;
  if (!ReadAtlas(sheets + "/atlas.json", atlas)) return false;
  std::map<std::string, std::pair<int, int>> sheetSize;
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
    std::string kind, name;
    Quad q;
    bool ok = false;
    if ((s >> kind) && kind == "white") {
      ok = static_cast<bool>(s >> q.textureWidth >> q.textureHeight >> q.x0 >> q.y0 >> q.x1 >> q.y1 >> q.u0 >> q.v0 >> q.u1 >> q.v1);
    } else if (kind == "sprite" && (s >> name >> q.x0 >> q.y0 >> q.x1 >> q.y1 >> q.u0 >> q.v0 >> q.u1 >> q.v1)) {
      auto it = atlas.find(name);
      if (it == atlas.end()) {
        std::fprintf(stderr, "bare_window: %s line %d: no sprite \"%s\" in the atlas\n", path.c_str(), n, name.c_str());
        return false;
      }
      const AtlasEntry& e = it->second;
      q.sheet = e.sheet;
      auto size = sheetSize.find(e.sheet);
      if (size == sheetSize.end())
        size = sheetSize.emplace(e.sheet, std::make_pair(PngSide(sheets + "/" + e.sheet, false),
                                                         PngSide(sheets + "/" + e.sheet, true))).first;
      q.textureWidth = size->second.first;
      q.textureHeight = size->second.second;
      // Fractions of the sprite to fractions of its sheet.
      float tw = static_cast<float>(q.textureWidth), th = static_cast<float>(q.textureHeight);
      q.u0 = (e.x + q.u0 * e.w) / tw, q.u1 = (e.x + q.u1 * e.w) / tw;
      q.v0 = (e.y + q.v0 * e.h) / th, q.v1 = (e.y + q.v1 * e.h) / th;
      ok = q.textureWidth > 0 && q.textureHeight > 0;
    }
    if (!ok) {
      std::fprintf(stderr, "bare_window: %s line %d: expected \"sprite NAME\" or \"white W H\" and 8 numbers\n",
                   path.c_str(), n);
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
  if (draw && !ReadFrame(frameFile, sheets, recorded)) return 1;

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
  std::map<std::string, SDL_Texture*> textures;
  std::vector<Quad> quads;
  if (draw) {
    for (const Quad& q : recorded) {
      if (textures.count(q.key())) continue;
      SDL_Texture* t = q.sheet.empty() ? WhiteTexture(r, q.textureWidth, q.textureHeight, blend)
                                       : LoadSheet(r, sheets + "/" + q.sheet, blend, premultiplied);
      if (!t) return 1;
      textures[q.key()] = t;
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
      std::string key = quads[i].key();
      for (; j < quads.size() && quads[j].key() == key; ++j) {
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
