/*
 * Connects the engine to SDL: a window with its renderer, a backend that draws with that renderer,
 * and an event pump that feeds Input. InstallSdlFrontEnd hands the engine the input, renderer,
 * window-control and focus modules. A drawing runs from BeginDrawing through clears, clips,
 * triangles and text to Present, with sheets and text images uploaded on first use and cached. The
 * alpha convention is settled once in the backend's constructor, and uploads, blend modes and
 * vertex colours all follow it. A software renderer gets its own paths, which clip triangles and
 * copy quads as rotated rectangles.
 */
#include "platform/sdl/SdlFrontEnd.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/WindowControl.h"
#include "platform/ui/Focus.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SheetPrefetch.h"
#if MURKWELL_HAVE_DESKTOP_SERVICES
#include "platform/sdl/audio/MixerLibrary.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace murkwell {
namespace {

// The display drivers SDL loads (GL, D-Bus) keep allocations for the life of the process that
// the leak checker of a sanitised build would report; what they allocate while the window opens
// isn't ours to free.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
  // An object of this type covers one scope; Begin and End cover a stretch that starts in one
  // method and ends in another. Each disable needs its matching enable on the same thread.
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
  static void Begin() { __lsan_disable(); }
  static void End() { __lsan_enable(); }
#else
  static void Begin() {}
  static void End() {}
#endif
};

// Text images not drawn for this many drawings are let go.
constexpr int kTextKeepDrawings = 120;
// Not a hard cap: Present starts looking for old images above half of this, 300, and keeps those
// drawn recently however many there are.
constexpr std::size_t kTextCacheLimit = 600;
// Sheets decoded ahead of their first draw are let go after this many presents.
constexpr long long kPrefetchKeepPresents = 600;

// Premultiplying scales the colour by its alpha: red 1 at alpha 0.5 gives r 128 and a 128, where
// the straight form gives r 255 and a 128.
SDL_Color ToSdl(Color c, bool premultiply) {
  float a = Clamp01(c.a);
  float m = premultiply ? a : 1.0f;
  auto ch = [](float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); };
  return {ch(c.r * m), ch(c.g * m), ch(c.b * m), ch(a)};
}

// The three ranges rely on Key listing letters, digits and function keys in the same unbroken
// order as SDL: SDLK_c is two past SDLK_a, so it becomes the Key two past A.
Key KeyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return Key::None;
  }
}

// SDL's standard pad layout to ours; Count for buttons we don't read.
GamepadButton PadButtonOf(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return GamepadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DPadRight;
    default: return GamepadButton::Count;
  }
}

// An SDL axis reading as ours: sticks -1..1 with y up (SDL counts y down), triggers 0..1.
bool PadAxisOf(Uint8 a, Sint16 raw, GamepadAxis& axis, float& value) {
  // SDL's range is lopsided: -32768 / 32767 falls just below -1, so it is clamped.
  float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: axis = GamepadAxis::LeftX; value = v; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: axis = GamepadAxis::LeftY; value = -v; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: axis = GamepadAxis::RightX; value = v; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: axis = GamepadAxis::RightY; value = -v; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: axis = GamepadAxis::LeftTrigger; value = std::max(0.0f, v); return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: axis = GamepadAxis::RightTrigger; value = std::max(0.0f, v); return true;
    default: return false;
  }
}

// The engine's requests for the window.
class SdlWindowControl final : public WindowControl {
 public:
  explicit SdlWindowControl(SdlWindow& window) : window_(window) {}
  void SetFullscreen(bool fullscreen) override { window_.SetFullscreen(fullscreen); }
  bool fullscreen() const override { return window_.fullscreen(); }

 private:
  // Not owned; the window has to outlive this module.
  SdlWindow& window_;
};

// Cuts a triangle to the rectangle [x0, x1] x [y0, y1], interpolating colour and texture place;
// the result is a convex polygon (empty when the triangle lies outside).
void ClipTriangle(const SDL_Vertex tri[3], float x0, float y0, float x1, float y1, std::vector<SDL_Vertex>& out) {
  // Four passes, one per side, each cutting the polygon the last one left. A pass can add a
  // corner, so three points can grow to seven.
  std::vector<SDL_Vertex> poly(tri, tri + 3), next;
  auto lerp = [](const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    // The channels widen to int before subtracting, so going from a bright corner to a darker one
    // gives a proper negative step.
    auto ch = [t](Uint8 p, Uint8 q) { return static_cast<Uint8>(std::lround(p + (q - p) * t)); };
    return SDL_Vertex{{a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t},
                      {ch(a.color.r, b.color.r), ch(a.color.g, b.color.g), ch(a.color.b, b.color.b), ch(a.color.a, b.color.a)},
                      {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t, a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t}};
  };
  // One edge at a time: keep what is on the inside of "coordinate (x or y) compared with limit".
  auto cut = [&](bool useX, float limit, bool keepAbove) {
    next.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const SDL_Vertex& a = poly[i];
      // Wraps round so that the closing edge is cut too. With an empty polygon the loop doesn't
      // run, and there is no modulo by zero.
      const SDL_Vertex& b = poly[(i + 1) % poly.size()];
      float da = (useX ? a.position.x : a.position.y) - limit, db = (useX ? b.position.x : b.position.y) - limit;
      // Flipping the signs lets one test, "not negative is inside", serve both the lower and the
      // upper limits.
      if (!keepAbove) da = -da, db = -db;
      if (da >= 0) next.push_back(a);
      // An edge that crosses the limit adds the crossing point. From x = -2 to x = 6 with limit 0,
      // da is -2 and db is 6, so t = -2 / -8 = 0.25, which lands on x = 0. The signs differ here,
      // so the divisor can't be 0.
      if ((da >= 0) != (db >= 0)) next.push_back(lerp(a, b, da / (da - db)));
    }
    std::swap(poly, next);
  };
  cut(true, x0, true);
  cut(true, x1, false);
  cut(false, y0, true);
  cut(false, y1, false);
  out = poly;
}

// Draws into the window's renderer. Sheets are uploaded with premultiplied alpha when the
// renderer can blend that way (smooth edges when scaled), else with straight alpha.
class SdlRenderBackend final : public RenderBackend {
 public:
  explicit SdlRenderBackend(SDL_Renderer* r) : r_(r) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The sum is source + destination * (1 - source alpha), for colour and alpha alike; it is
    // right only for pixels already multiplied by their alpha.
    premultipliedBlend_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                     SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                     SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Find out once whether the renderer takes the custom blend.
    if (SDL_Texture* probe = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
      // Stays false if the probe can't be made or the mode is refused. It must be known before the
      // first upload, because cached textures aren't converted later.
      premultiplied_ = SDL_SetTextureBlendMode(probe, premultipliedBlend_) == 0;
      SDL_DestroyTexture(probe);
    }
    // Applies to geometry without a texture, which therefore takes straight-alpha colours.
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  }
  // Must run while the SDL renderer is alive, since destroying that frees its textures and would
  // leave these pointers stale.
  ~SdlRenderBackend() override {
    for (auto& [id, t] : textures_)
      if (t) SDL_DestroyTexture(t);
    for (auto& [key, t] : text_)
      if (t.texture) SDL_DestroyTexture(t.texture);
  }

  // The GL driver sets up its shaders and buffers on the first drawings; a drawing's driver
  // allocations are kept out of the leak check like the window's (our own drawing code is
  // checked by the headless runs).
  void BeginDrawing(int width, int height) override {
    // Guards against a second Begin when a drawing is started again before Present, which calls
    // End just once.
    if (!drawingOpen_) DriverAllocations::Begin();
    drawingOpen_ = true;
    // Serves as the clock for the age of cached text images.
    ++drawing_;
    width_ = width;
    height_ = height;
    clipped_ = false;
    // A clip or target left from the previous drawing would otherwise still apply.
    SDL_SetRenderTarget(r_, nullptr);
    SDL_RenderSetClipRect(r_, nullptr);
  }

  void Clear(Color c) override {
    SDL_Color s = ToSdl(c, false);
    SDL_SetRenderDrawColor(r_, s.r, s.g, s.b, 255);
    SDL_RenderClear(r_);
  }

  void SetClip(const ScreenClip* clip) override {
    clipped_ = clip != nullptr;
    if (!clip) {
      SDL_RenderSetClipRect(r_, nullptr);
      return;
    }
    // Copied because the software path in DrawTriangles cuts triangles to it itself.
    clip_ = *clip;
    SDL_Rect rect{clip->x, clip->y, std::max(0, clip->width), std::max(0, clip->height)};
    SDL_RenderSetClipRect(r_, &rect);
  }

  void DrawTriangles(const Texture* texture, std::span<const ScreenVertex> vertices,
                     std::span<const int> indices) override {
    SDL_Texture* tex = texture ? Upload(*texture) : nullptr;
    if (texture && !tex) return;  // unreadable sheet, reported once
    // Vertex colours have to match the blend mode of what they are drawn with: the texture's own
    // mode, or the renderer's straight-alpha mode when there is no texture.
    bool pm = tex && premultiplied_;
    verts_.clear();
    for (const ScreenVertex& v : vertices)
      verts_.push_back({{v.position.x, v.position.y}, ToSdl(v.color, pm), {v.uv.x, v.uv.y}});
    if (!software_) {
      SDL_RenderGeometry(r_, tex, verts_.data(), static_cast<int>(verts_.size()), indices.data(),
                         static_cast<int>(indices.size()));
      return;
    }
    // SDL's software rasteriser can read past a texture when it maps one onto triangles, so
    // textured quads are copied as turned rectangles there, and the rest is cut to the screen.
    if (tex) {
      CopyQuads(tex, texture->width(), texture->height(), indices);
      return;
    }
    // Starts from the whole screen and shrinks to the overlap with the clip. Even without a clip,
    // triangles are cut to the screen's edges.
    float x0 = 0, y0 = 0, x1 = static_cast<float>(width_), y1 = static_cast<float>(height_);
    if (clipped_) {
      x0 = std::max(x0, static_cast<float>(clip_.x));
      y0 = std::max(y0, static_cast<float>(clip_.y));
      x1 = std::min(x1, static_cast<float>(clip_.x + clip_.width));
      y1 = std::min(y1, static_cast<float>(clip_.y + clip_.height));
    }
    cutVerts_.clear();
    // Takes whole triangles; one or two leftover indices are ignored.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      SDL_Vertex tri[3] = {verts_[indices[i]], verts_[indices[i + 1]], verts_[indices[i + 2]]};
      ClipTriangle(tri, x0, y0, x1, y1, poly_);
      // Splits the convex polygon into a fan around its first point: five points give (0,1,2),
      // (0,2,3) and (0,3,4). An empty result adds nothing.
      for (std::size_t k = 1; k + 1 < poly_.size(); ++k)
        cutVerts_.insert(cutVerts_.end(), {poly_[0], poly_[k], poly_[k + 1]});
    }
    if (!cutVerts_.empty())
      SDL_RenderGeometry(r_, tex, cutVerts_.data(), static_cast<int>(cutVerts_.size()), nullptr, 0);
  }

  // Quads given as (b, b+1, b+2, b, b+2, b+3) drawn with SDL_RenderCopyExF; other triangles
  // are skipped (only the software renderer comes here).
  void CopyQuads(SDL_Texture* tex, int tw, int th, std::span<const int> indices) {
    for (std::size_t i = 0; i + 5 < indices.size(); i += 6) {
      // For b = 4 the six indices must read 4, 5, 6, 4, 6, 7, and the four vertices from b on are
      // the quad's corners.
      int b = indices[i];
      if (indices[i + 1] != b + 1 || indices[i + 2] != b + 2 || indices[i + 3] != b || indices[i + 4] != b + 2 ||
          indices[i + 5] != b + 3)
        continue;
      CopyQuad(tex, tw, th, &verts_[b]);
    }
  }

  // Rebuilds a centre, size, angle and mirroring from the four corners, because SDL_RenderCopyExF
  // takes a rectangle and not free vertices. The quad is taken to be a rectangle, possibly turned
  // or mirrored.
  void CopyQuad(SDL_Texture* tex, int tw, int th, const SDL_Vertex* q) {
    // The corners holding the texture's top-left, top-right and bottom-left.
    float u0 = q[0].tex_coord.x, u1 = u0, v0 = q[0].tex_coord.y, v1 = v0;
    for (int k = 1; k < 4; ++k) {
      u0 = std::min(u0, q[k].tex_coord.x), u1 = std::max(u1, q[k].tex_coord.x);
      v0 = std::min(v0, q[k].tex_coord.y), v1 = std::max(v1, q[k].tex_coord.y);
    }
    // Picks the vertex whose texture place is nearest the one asked for. The vertices may come in
    // any order, as when a flip has swapped their coordinates.
    auto corner = [&](float u, float v) -> const SDL_Vertex& {
      int best = 0;
      float bestD = 1e30f;
      for (int k = 0; k < 4; ++k) {
        float d = std::fabs(q[k].tex_coord.x - u) + std::fabs(q[k].tex_coord.y - v);
        if (d < bestD) bestD = d, best = k;
      }
      return q[best];
    };
    const SDL_Vertex& a = corner(u0, v0);
    const SDL_Vertex& b = corner(u1, v0);
    const SDL_Vertex& d = corner(u0, v1);
    // ex runs along the picture's top edge and ey down its left edge, both as they lie on the
    // screen.
    Vector2 ex{b.position.x - a.position.x, b.position.y - a.position.y};
    Vector2 ey{d.position.x - a.position.x, d.position.y - a.position.y};
    float w = ex.Magnitude(), h = ey.Magnitude();
    // A side under a hundredth of a pixel has no usable direction or area.
    if (w < 0.01f || h < 0.01f) return;
    Vector2 c = Vector2{a.position.x, a.position.y} + (ex + ey) * 0.5f;
    // The rectangle is given unturned around the quad's centre; with no pivot passed, SDL turns it
    // about that same centre.
    SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
    // From fractions of the texture to whole pixels, at least one each way, so a very thin region
    // still copies something.
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                 std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
                 std::max(1, static_cast<int>(std::lround((v1 - v0) * th)))};
    // Screen y grows downwards, so positive angles turn clockwise, as SDL expects: a top edge of
    // (0, 10) gives 90 degrees.
    double angle = std::atan2(ex.y, ex.x) * 180.0 / 3.14159265358979;
    // The cross product is negative when the picture is mirrored. With ex (-10, 0) and ey (0, 10)
    // it is -100: the angle is 180 degrees, and the vertical flip on top turns that into a
    // left-right mirror.
    bool mirrored = ex.x * ey.y - ex.y * ey.x < 0;
    // A copy takes one tint for the whole quad, so the top-left corner's colour stands for all
    // four. The tint sticks to the texture and is therefore set before every copy.
    SDL_SetTextureColorMod(tex, a.color.r, a.color.g, a.color.b);
    SDL_SetTextureAlphaMod(tex, a.color.a);
    SDL_RenderCopyExF(r_, tex, &src, &dst, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  }

  void DrawTextLine(std::string_view line, const FontFace& face, const ScreenVertex quad[4]) override {
    if (line.empty()) return;
    TextImage* img = TextOf(line, face);
    if (!img || !img->texture) return;
    // The image keeps its own pixel size, laid along the quad's edges from its top-left corner.
    Vector2 right = quad[1].position - quad[0].position, down = quad[3].position - quad[0].position;
    float rl = right.Magnitude(), dl = down.Magnitude();
    // A collapsed edge has no direction, and dividing by its length would give no usable numbers.
    if (rl <= 0 || dl <= 0) return;
    Vector2 ux = right / rl, uy = down / dl;
    Vector2 o = quad[0].position;
    // A line's box is as tall as the font's line skip; the image is the font's height.
    float w = static_cast<float>(img->width), h = static_cast<float>(img->height);
    // The first corner's colour tints the whole line. The cached glyphs are white, so one image
    // serves every colour.
    SDL_Color c = ToSdl(quad[0].color, premultiplied_);
    Vector2 p[4] = {o, o + ux * w, o + ux * w + uy * h, o + uy * h};
    SDL_Vertex v[4] = {{{p[0].x, p[0].y}, c, {0, 0}},
                       {{p[1].x, p[1].y}, c, {1, 0}},
                       {{p[2].x, p[2].y}, c, {1, 1}},
                       {{p[3].x, p[3].y}, c, {0, 1}}};
    // The same index pattern CopyQuads recognises, here for a single quad.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (software_) {
      CopyQuad(img->texture, img->width, img->height, v);
      return;
    }
    SDL_RenderGeometry(r_, img->texture, v, 4, kQuad, 6);
  }

  // Has to come after the drawing and before Present, since what the back buffer holds after
  // presenting is undefined. The clip is dropped and not restored.
  bool ReadPixels(std::vector<std::uint32_t>& pixels, int& width, int& height) override {
    if (SDL_GetRendererOutputSize(r_, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    pixels.resize(static_cast<std::size_t>(width) * height);
    SDL_RenderSetClipRect(r_, nullptr);
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) {
      Log::Error(std::string("Reading the window's pixels failed: ") + SDL_GetError());
      return false;
    }
    // Forces every pixel opaque, whatever alpha the renderer's target held.
    for (auto& p : pixels) p |= 0xff000000u;
    return true;
  }

  void Present() override {
    SDL_RenderPresent(r_);
    if (drawingOpen_) DriverAllocations::End();
    drawingOpen_ = false;
    // Sheets decoded ahead and still not drawn after a while won't be soon.
    if (++presents_ == kPrefetchKeepPresents) SheetPrefetch::DropUntaken();
    // Small caches skip the scan altogether.
    if (text_.size() > kTextCacheLimit / 2) {
      for (auto it = text_.begin(); it != text_.end();) {
        // An image last used in drawing 100 survives through drawing 220 and goes at 221.
        if (drawing_ - it->second.lastUsed > kTextKeepDrawings) {
          if (it->second.texture) SDL_DestroyTexture(it->second.texture);
          // erase returns the next entry, which is why the loop header doesn't advance.
          it = text_.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

 private:
  // A null texture records a line that couldn't be rendered, so it isn't tried again while it
  // stays in the cache.
  struct TextImage {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    long long lastUsed = 0;
  };

  // The pixels must already be in the backend's alpha form; the blend mode set here assumes it. On
  // a null result SDL_GetError still holds the reason.
  SDL_Texture* MakeTexture(const std::vector<std::uint32_t>& pixels, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t, premultiplied_ ? premultipliedBlend_ : SDL_BLENDMODE_BLEND);
    return t;
  }

  SDL_Texture* Upload(const Texture& texture) {
    auto it = textures_.find(texture.id());
    // Also returns a stored nullptr, so a sheet that failed isn't read or reported again.
    if (it != textures_.end()) return it->second;
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    SDL_Texture* t = nullptr;
    if (!texture.file().empty()) {
      std::string error;
      // A sheet decoded ahead of time is used first; otherwise it is read here, during the
      // drawing. Both get the same premultiplied flag.
      if (SheetPrefetch::Take(texture.file(), premultiplied_, pixels, w, h) ||
          ReadPngPixels(texture.file(), pixels, w, h, premultiplied_, error)) {
        t = MakeTexture(pixels, w, h);
        if (!t) Log::Error("Texture " + texture.file().string() + ": " + SDL_GetError());
      } else {
        Log::Error("Texture " + texture.file().string() + ": cannot be read (" + error + ")");
      }
    } else {
      // A copy, because the Texture has to keep its straight-alpha pixels.
      pixels = texture.pixels();
      if (premultiplied_)
        for (auto& p : pixels) p = Premultiplied(p);
      t = MakeTexture(pixels, texture.width(), texture.height());
    }
    textures_[texture.id()] = t;
    return t;
  }

  TextImage* TextOf(std::string_view line, const FontFace& face) {
    std::string key = face.file.string();
    // Newlines separate file, size and text; without them size 2 with "4x" and size 24 with "x"
    // would share a key.
    key.append(1, '\n').append(std::to_string(face.pixelSize)).append(1, '\n').append(line);
    auto it = text_.find(key);
    if (it == text_.end()) {
      TextImage img;
      if (TTF_Font* font = OpenDesktopFont(face)) {
        std::string text(line);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (s) {
          SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
          SDL_FreeSurface(s);
          if (argb) {
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(argb->w) * argb->h);
            for (int y = 0; y < argb->h; ++y) {
              // A row can be padded, so it is found by the surface's pitch and not by width * 4.
              const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(argb->pixels) +
                                                                       static_cast<std::ptrdiff_t>(y) * argb->pitch);
              for (int x = 0; x < argb->w; ++x) {
                // The alpha of a white glyph is its coverage: 0x80 becomes 0x80808080
                // premultiplied, or 0x80ffffff straight.
                std::uint32_t a = row[x] >> 24;
                // White glyphs: premultiplied, every channel is the coverage.
                pixels[static_cast<std::size_t>(y) * argb->w + x] =
                    premultiplied_ ? (a << 24) | (a << 16) | (a << 8) | a : (a << 24) | 0xffffffu;
              }
            }
            img.texture = MakeTexture(pixels, argb->w, argb->h);
            img.width = argb->w;
            img.height = argb->h;
            SDL_FreeSurface(argb);
          }
        }
      }
      it = text_.emplace(std::move(key), img).first;
    }
    it->second.lastUsed = drawing_;
    // An unordered_map keeps its elements in place when it grows, so the pointer holds until
    // Present evicts the entry.
    return &it->second;
  }

  // Not owned; SdlWindow destroys it.
  SDL_Renderer* r_;
  long long presents_ = 0;
  SDL_BlendMode premultipliedBlend_ = SDL_BLENDMODE_BLEND;
  bool premultiplied_ = false;
  long long drawing_ = 0;
  std::unordered_map<std::uint64_t, SDL_Texture*> textures_;
  std::unordered_map<std::string, TextImage> text_;
  // Scratch buffers kept between calls so their memory is reused.
  std::vector<SDL_Vertex> verts_, cutVerts_, poly_;
  bool software_ = false;
  bool drawingOpen_ = false;
  int width_ = 0, height_ = 0;
  bool clipped_ = false;
  // Has meaning only while clipped_ is true.
  ScreenClip clip_;
};

}  // namespace

// --- the window ----------------------------------------------------------------------------------------------

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options, std::string& error) {
#if MURKWELL_HAVE_DESKTOP_SERVICES
  // Sound follows a window: its library loads while the window opens.
  MixerLibrary::Preload();
#endif
  [[maybe_unused]] DriverAllocations drivers;
  // Linear filtering. SDL reads this hint when a texture is created, so it must be set before the
  // first one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Keeps a fullscreen window from minimising when focus moves to another window.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL video could not start: ") + SDL_GetError();
    return nullptr;
  }
  int w = options.width, h = options.height;
  if (w <= 0 || h <= 0) {
    // The reference shape, scaled down to fit the screen.
    w = Screen::kReferenceWidth;
    h = Screen::kReferenceHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      // The 1.0 keeps the window from growing past the reference size. One factor for both sides
      // keeps the shape: if half the width fits, the height is halved too.
      double scale = std::min({1.0, static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h});
      w = static_cast<int>(std::floor(w * scale));
      h = static_cast<int>(std::floor(h * scale));
    }
  }
  std::unique_ptr<SdlWindow> win(new SdlWindow());
  // With high density allowed, the renderer's output can have more pixels than the window has
  // points, which is why sizes and mouse positions are converted.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  win->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!win->window_) {
    error = std::string("The window could not open: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  win->renderer_ = SDL_CreateRenderer(win->window_, -1, rflags);
  // The software fallback is asked for without vsync.
  if (!win->renderer_) win->renderer_ = SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!win->renderer_) {
    error = std::string("No renderer for the window: ") + SDL_GetError();
    return nullptr;  // the destructor closes the window
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(win->renderer_, &info) == 0) {
    win->rendererName_ = info.name ? info.name : "";
    // Holds what the renderer reports, which can differ from what the options asked for.
    win->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  SDL_SetWindowMinimumSize(win->window_, 320, 180);
  // Pads are a comfort, not a need: without the controller layer the game plays on. The pads
  // present now arrive as "added" events on the first pump.
  win->controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!win->controllers_) Log::Warning(std::string("Game controllers are not available: ") + SDL_GetError());
  if (options.fullscreen) win->SetFullscreen(true);
  // Needed even after SetFullscreen, which leaves the screen size alone when the change fails.
  win->UpdateScreenSize();
  return win;
}

SdlWindow::~SdlWindow() {
  [[maybe_unused]] DriverAllocations drivers;
  // Taken down in reverse order of use: pads before the controller subsystem, the renderer before
  // its window.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::UpdateScreenSize() {
  int w = 0, h = 0;
  // The renderer's size is in real pixels; the window's size, in points, is the fallback when that
  // can't be had.
  if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
    Screen::SetSize(w, h);
  } else if (window_) {
    SDL_GetWindowSize(window_, &w, &h);
    Screen::SetSize(w, h);
  }
}

void SdlWindow::SetFullscreen(bool fullscreen) {
  if (!window_) return;
  // Uses the desktop's own resolution instead of switching the display mode. The flags below
  // change only on success, so fullscreen() doesn't claim a change SDL refused.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Fullscreen could not change: ") + SDL_GetError());
    return;
  }
  fullscreen_ = fullscreen;
  Screen::SetFullScreenFlag(fullscreen);
  UpdateScreenSize();
}

// Sleeps until an event arrives or 100 ms pass. With a null pointer SDL leaves the event in the
// queue, so PumpEvents still gets it.
void SdlWindow::WaitWhileMinimised() { SDL_WaitEventTimeout(nullptr, 100); }

// Maps SDL's finger ids to small numbers starting at 1; 0 means the finger isn't known. A new
// finger takes the lowest free slot: with 1 and 2 held, lifting 1 gives slot 1 to the next finger.
int SdlWindow::FingerSlot(long long sdlFinger, bool create) {
  for (auto& [f, slot] : fingers_)
    if (f == sdlFinger) return slot;
  if (!create) return 0;
  int slot = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [slot](const auto& e) { return e.second == slot; })) ++slot;
  fingers_.emplace_back(sdlFinger, slot);
  return slot;
}

void SdlWindow::OpenController(int deviceIndex) {
  if (!controllers_ || !SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    Log::Warning(std::string("A game controller could not be opened: ") + SDL_GetError());
    return;
  }
  // A device index can shift as pads come and go, so the instance id, which stays with the pad
  // while it is connected, is what pads_ and Input use.
  int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (std::any_of(pads_.begin(), pads_.end(), [id](const auto& p) { return p.first == id; })) {
    // SDL counts opens of the same pad, so this close undoes just the extra open.
    SDL_GameControllerClose(pad);  // already open (SDL tells of the pads present twice at times)
    return;
  }
  pads_.emplace_back(id, pad);
  const char* name = SDL_GameControllerName(pad);
  Log::Info(std::string("Game controller plugged in: ") + (name ? name : "(unnamed)"));
  Input::PushGamepadAdded(id);
}

void SdlWindow::CloseController(int instanceId) {
  for (auto it = pads_.begin(); it != pads_.end(); ++it)
    if (it->first == instanceId) {
      SDL_GameControllerClose(it->second);
      pads_.erase(it);
      // The erase invalidated the iterator, so the loop must stop here.
      break;
    }
  Input::PushGamepadRemoved(instanceId);
}

void SdlWindow::PumpEvents(Engine& engine) {
  [[maybe_unused]] DriverAllocations drivers;  // the X input method sets itself up on the first events
  // Window points to screen pixels (they differ on high-density screens), y from the bottom.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  // In an 800 x 450 window on a 1600 x 900 screen, the point (400, 100) becomes (800, 700): both
  // scale by 2, and y is then measured from the bottom.
  auto toScreen = [&](float x, float y) {
    float sx = static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, ww));
    float sy = static_cast<float>(Screen::height()) / static_cast<float>(std::max(1, wh));
    return Vector2{x * sx, static_cast<float>(Screen::height()) - y * sy};
  };
  // Left, right and middle become 0, 1 and 2; -1 marks other buttons, which the button case drops.
  auto button = [](Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1; };

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // Raises a flag and goes on; the remaining events are still handled.
        engine.quitRequested = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateScreenSize();
            // Refreshes the sizes toScreen captured by reference, so later mouse events in this
            // same pump convert with the new size.
            SDL_GetWindowSize(window_, &ww, &wh);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            Input::PushFocus(false);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN:
            // Leaves focus alone; that comes back with its own FOCUS_GAINED event.
            minimised_ = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            Input::PushFocus(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            Input::PushFocus(true);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        // Held keys repeat their down event; just the first press counts.
        if (e.key.repeat) break;
        Input::PushKey(KeyOf(e.key.keysym.sym), true);
        break;
      case SDL_KEYUP:
        Input::PushKey(KeyOf(e.key.keysym.sym), false);
        break;
      case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches; the flag lets Input tell them from a real
        // mouse.
        Input::PushMouseMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                             e.motion.which == SDL_TOUCH_MOUSEID);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (int b = button(e.button.button); b >= 0)
          Input::PushMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                 toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                                 e.button.which == SDL_TOUCH_MOUSEID);
        break;
      case SDL_MOUSEWHEEL: {
        // Undoes a reversed ("natural") scroll direction, so the same sign means the same wheel
        // movement everywhere.
        float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::PushWheel({e.wheel.preciseX * dir, e.wheel.preciseY * dir});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions come as fractions of the window.
        Vector2 p{e.tfinger.x * static_cast<float>(Screen::width()),
                  (1 - e.tfinger.y) * static_cast<float>(Screen::height())};
        long long id = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          Input::PushFingerDown(FingerSlot(id, true), p);
        } else if (e.type == SDL_FINGERMOTION) {
          // Slot 0 is false here, so movement of a finger whose press wasn't seen is dropped.
          if (int slot = FingerSlot(id, false)) Input::PushFingerMove(slot, p);
        } else if (int slot = FingerSlot(id, false)) {
          Input::PushFingerUp(slot, p);
          // Frees the slot after the release is pushed, so the next finger can reuse it.
          std::erase_if(fingers_, [id](const auto& f) { return f.first == id; });
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // For an added pad "which" is a device index; for a removed one it is the instance id,
        // which is why the two handlers take different numbers.
        OpenController(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (GamepadButton b = PadButtonOf(e.cbutton.button); b != GamepadButton::Count)
          Input::PushGamepadButton(e.cbutton.which, b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION: {
        GamepadAxis axis{};
        float value = 0;
        // Axes that PadAxisOf doesn't know are dropped.
        if (PadAxisOf(e.caxis.axis, e.caxis.value, axis, value)) Input::PushGamepadAxis(e.caxis.which, axis, value);
        break;
      }
      default:
        break;
    }
  }
}

// The engine takes ownership of the modules, and the returned pointers just refer to them. The
// casts rely on AdoptModule returning the module it was given. The window must outlive the
// modules, as the backend draws with its renderer and frees textures on destruction.
FrontEnd InstallSdlFrontEnd(Engine& engine, SdlWindow& window) {
  FrontEnd fe;
  fe.input = static_cast<InputSystem*>(&engine.AdoptModule(std::make_unique<InputSystem>(), InputSystem::kModuleOrder));
  fe.renderer = static_cast<Renderer*>(&engine.AdoptModule(
      std::make_unique<Renderer>(std::make_unique<SdlRenderBackend>(window.renderer())), Renderer::kModuleOrder));
  fe.window = static_cast<WindowControl*>(&engine.AdoptModule(std::make_unique<SdlWindowControl>(window)));
  engine.AdoptModule(std::make_unique<FocusNavigator>());
  return fe;
}

}  // namespace murkwell
