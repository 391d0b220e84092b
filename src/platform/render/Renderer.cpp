/*
 * Turns draw items into screen-pixel triangles and text lines for a RenderBackend, and records
 * what was handed over. Render passes the queued immediate items and overlays to Draw, then keeps
 * them so that Redraw can show them again. Draw collects the items, runs DrawCamera for each
 * camera, adds the overlays, serves the waiting captures and presents, in that order. The vertex
 * and index buffers are members reused for each item, so they hold only the item in hand. Overlay
 * and Screenshot reach all this through Renderer::Current.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/DataDir.h"
#include "platform/FrameProfile.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Overlay.h"
#include "platform/render/Registry.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace murkwell {
namespace {

// A piece of a sprite: where it goes in the item's units and which part of the sprite it shows
// (fractions of the sprite rect from its lower-left corner).
struct Piece {
  Rect pos;
  Rect frac;
};

// Cuts `p` to the fractions [lo, hi] of the whole drawn area along one axis (0: x, 1: y).
bool CutPiece(Piece& p, const Rect& whole, int axis, float lo, float hi) {
  // Trims one axis and moves the fractions in proportion. With a whole area of 0..10, a piece at
  // 2..8 showing 0.1..0.9 and hi = 0.5, the end becomes 5 and its fraction 0.1 + 0.8 * 3 / 6 =
  // 0.5.
  auto cut = [&](float& pos0, float& pos1, float& f0, float& f1, float w0, float wLen) {
    float a = w0 + lo * wLen, b = w0 + hi * wLen;
    float n0 = std::max(pos0, a), n1 = std::min(pos1, b);
    // Leaving here when nothing remains also guarantees that len is above zero for the divisions
    // below.
    if (n1 <= n0) return false;
    float len = pos1 - pos0;
    // Both new fractions are worked out before any reference is overwritten, as each depends on
    // the old values.
    float g0 = f0 + (f1 - f0) * (n0 - pos0) / len, g1 = f0 + (f1 - f0) * (n1 - pos0) / len;
    pos0 = n0, pos1 = n1, f0 = g0, f1 = g1;
    return true;
  };
  float px0 = p.pos.xMin(), px1 = p.pos.xMax(), py0 = p.pos.yMin(), py1 = p.pos.yMax();
  float fx0 = p.frac.xMin(), fx1 = p.frac.xMax(), fy0 = p.frac.yMin(), fy1 = p.frac.yMax();
  bool kept = axis == 0 ? cut(px0, px1, fx0, fx1, whole.xMin(), whole.width)
                        : cut(py0, py1, fy0, fy1, whole.yMin(), whole.height);
  if (!kept) return false;
  p.pos = Rect::MinMax(px0, py0, px1, py1);
  p.frac = Rect::MinMax(fx0, fy0, fx1, fy1);
  return true;
}

// The pieces a sprite item is drawn from (before flips), and the whole area they cover.
std::vector<Piece> SpritePieces(const DrawItem& item, Rect& whole) {
  const Sprite& s = *item.sprite;
  Vector2 natural = s.size();
  // Both dimensions must be positive for the item's size to count; otherwise the sprite's natural
  // size is used.
  Vector2 size = (item.size.x > 0 && item.size.y > 0) ? item.size : natural;
  whole = Rect::AroundPivot(size, s.pivot);
  std::vector<Piece> pieces;
  if (item.sliced && s.hasBorder() && (item.size.x > 0 && item.size.y > 0)) {
    // Nine pieces: the corners keep their size in units, the middle stretches.
    float ppu = s.pixelsPerUnit;
    // Borders are in pixels, ordered left, bottom, right, top. At 16 pixels per unit a border of 8
    // is 0.5 units wide.
    float bl = s.border[0] / ppu, bb = s.border[1] / ppu, br = s.border[2] / ppu, bt = s.border[3] / ppu;
    float xs[4] = {whole.xMin(), whole.xMin() + bl, whole.xMax() - br, whole.xMax()};
    float ys[4] = {whole.yMin(), whole.yMin() + bb, whole.yMax() - bt, whole.yMax()};
    float fx[4] = {0, s.border[0] / s.drawnW(), 1 - s.border[2] / s.drawnW(), 1};
    float fy[4] = {0, s.border[1] / s.drawnH(), 1 - s.border[3] / s.drawnH(), 1};
    // Rows and columns without extent are skipped. A zero border therefore gives no piece, and
    // neither does the middle when the borders use up the whole size.
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
          pieces.push_back({Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                            Rect::MinMax(fx[i], fy[j], fx[i + 1], fy[j + 1])});
  } else {
    pieces.push_back({whole, Rect(0, 0, 1, 1)});
  }
  float amount = Clamp01(item.fillAmount);
  if (item.fill == FillMethod::Horizontal || item.fill == FillMethod::Vertical) {
    int axis = item.fill == FillMethod::Horizontal ? 0 : 1;
    // An amount of 0.3 keeps 0..0.3, or 0.7..1 when filling from the end. The cut is measured on
    // the whole area, so it runs correctly across nine-slice pieces.
    float lo = item.fillFromEnd ? 1 - amount : 0, hi = item.fillFromEnd ? 1 : amount;
    std::erase_if(pieces, [&](Piece& p) { return !CutPiece(p, whole, axis, lo, hi); });
  }
  return pieces;
}

// The outline of a radial fill, clockwise from the top, in fractions of the square (fan from the
// centre, which is element 0).
std::vector<Vector2> RadialOutline(float amount, bool anticlockwise) {
  std::vector<Vector2> out{{0.5f, 0.5f}, {0.5f, 1}};
  float end = Clamp01(amount) * 360.0f;
  const std::pair<float, Vector2> corners[] = {{45, {1, 1}}, {135, {1, 0}}, {225, {0, 0}}, {315, {0, 1}}};
  // Corners already swept past are added. For amount 0.5 the end is 180 degrees, so (1, 1) and (1,
  // 0) go in and the last point below is (0.5, 0).
  for (auto& [angle, corner] : corners)
    if (angle < end) out.push_back(corner);
  float a = end * kDeg2Rad;
  Vector2 dir{std::sin(a), std::cos(a)};
  // Dividing by the larger component stretches the direction until it meets the edge of the square
  // instead of a circle.
  float t = 0.5f / std::max(std::fabs(dir.x), std::fabs(dir.y));
  out.push_back({0.5f + dir.x * t, 0.5f + dir.y * t});
  // Mirroring x turns the clockwise sweep into an anticlockwise one that still starts at the top.
  if (anticlockwise)
    for (auto& p : out) p.x = 1 - p.x;
  return out;
}

// Fields are compared in the order they are declared. sequence is the item's index before sorting;
// std::sort isn't stable, so without it items with equal keys could swap places between frames.
struct SortKey {
  int layer, order;
  float z;
  std::size_t sequence;
};

}  // namespace

// --- the module ---------------------------------------------------------------------------------------

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}
Renderer::~Renderer() = default;

Renderer* Renderer::Current() { return Engine::HasCurrent() ? Engine::Current().FindModule<Renderer>() : nullptr; }

void Renderer::Animate(float scaledDelta, float realDelta) {
  // OfCurrent returns a copy, so a Tick that registers or unregisters animators doesn't disturb
  // the loop.
  for (Animator* a : detail::RegistryOf<Animator>().OfCurrent())
    if (a->isActiveAndEnabled()) a->Tick(scaledDelta, realDelta);
}

void Renderer::Render() {
  // The queues are moved on below even when drawing is skipped; otherwise they would grow with
  // every frame nobody watches.
  if (!skipUnseenDrawing || !captures_.empty()) Draw(immediate_, overlays_);
  lastImmediate_ = std::move(immediate_);
  lastOverlays_ = std::move(overlays_);
  // A moved-from vector has unspecified contents, so it is cleared before the next frame adds to
  // it.
  immediate_.clear();
  overlays_.clear();
}

// Items queued since the last Render are not shown here; they wait for the next one.
void Renderer::Redraw() { Draw(lastImmediate_, lastOverlays_); }

bool Renderer::CaptureNow(const std::filesystem::path& file) {
  bool ok = false;
  // Capturing ok by reference works because Draw runs the callback before Redraw returns. Other
  // captures already waiting are written by the same drawing.
  captures_.push_back({Screenshot::Resolve(file), [&ok](bool done) { ok = done; }});
  Redraw();
  return ok;
}

void Renderer::AddOverlay(const Texture* texture, Color color, int depth) {
  overlays_.push_back({texture, color, depth, static_cast<int>(overlays_.size())});
}

void Renderer::AddCapture(std::filesystem::path file, std::function<void(bool)> done) {
  captures_.push_back({std::move(file), std::move(done)});
}

void Renderer::AddImmediate(DrawItem item) { immediate_.push_back(std::move(item)); }

// --- one drawing ------------------------------------------------------------------------------------------

void Renderer::Draw(const std::vector<DrawItem>& immediate, const std::vector<OverlayItem>& overlays) {
  int width = Screen::width(), height = Screen::height();
  backend_->BeginDrawing(width, height);
  drawn_.clear();

  // Everything that wants drawing this frame.
  collected_.Clear();
  for (DrawSource* source : detail::RegistryOf<DrawSource>().OfCurrent()) source->CollectDraws(collected_);
  for (const DrawItem& item : immediate) collected_.Add(item);

  // Cameras in depth order, each over what the earlier ones drew.
  std::vector<Camera*> cameras = Camera::allCameras();
  firstClear_ = emptyColor;
  // The screen is cleared here only when the first camera won't do it. firstClear_ keeps the
  // colour used, which WriteCapture needs when the backend has no pixels to give.
  if (cameras.empty() || cameras.front()->clearFlags != CameraClearFlags::SolidColor) backend_->Clear(emptyColor);
  else firstClear_ = cameras.front()->backgroundColor;
  std::vector<const DrawItem*> seen;
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    const Camera& cam = *cameras[i];
    if (cam.clearFlags == CameraClearFlags::SolidColor) backend_->Clear(cam.backgroundColor);
    // The pointers refer to items held by collected_, so nothing may be added to it until the last
    // camera is done.
    seen.clear();
    for (const DrawItem& item : collected_.items())
      if (cam.Sees(item.layer)) seen.push_back(&item);
    DrawCamera(cam, static_cast<int>(i), seen);
  }

  DrawOverlays(overlays, width, height);

  // Screenshots see the finished picture.
  auto captures = std::move(captures_);
  captures_.clear();
  for (auto& c : captures) {
    bool ok = WriteCapture(c.file, firstClear_);
    if (c.done) c.done(ok);
  }
  if (FrameProfile* profile = FrameProfile::Current()) profile->Mark(FramePhase::Present);
  backend_->Present();
}

void Renderer::DrawCamera(const Camera& cam, int cameraIndex, const std::vector<const DrawItem*>& items) {
  int width = Screen::width(), height = Screen::height();
  std::vector<std::pair<SortKey, const DrawItem*>> order;
  order.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem* it = items[i];
    order.push_back({{it->sortingLayer, it->sortingOrder, it->transform.At(2, 3), i}, it});
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    const SortKey &p = a.first, &q = b.first;
    if (p.layer != q.layer) return p.layer < q.layer;
    if (p.order != q.order) return p.order < q.order;
    if (p.z != q.z) return p.z > q.z;  // farther first
    return p.sequence < q.sequence;
  });

  // The camera's matrices once for the whole drawing.
  const Camera::Projection projection = cam.projection();
  // The projection counts y upwards and the backend downwards. On a screen 600 high, y = 100
  // becomes 500.
  auto toScreen = [&](Vector3 world) {
    Vector3 s = projection.ToScreen(world);
    return Vector2{s.x, static_cast<float>(height) - s.y};
  };

  for (auto& [key, itemPtr] : order) {
    const DrawItem& item = *itemPtr;
    vertices_.clear();
    indices_.clear();
    auto addVertex = [&](Vector3 local, Vector2 uv) {
      vertices_.push_back({toScreen(item.transform.MultiplyPoint(local)), item.color, uv});
    };
    const Texture* texture = nullptr;
    std::string label = item.label;
    struct TextQuad {
      std::string line;
      ScreenVertex quad[4];
    };
    std::vector<TextQuad> textQuads;
    FontFace face;

    switch (item.kind) {
      case DrawItem::Kind::Sprite: {
        // Inside this switch, continue moves on to the next item, so a skipped item is neither
        // drawn nor recorded.
        if (!item.sprite) continue;
        const Sprite& s = *item.sprite;
        texture = s.texture;
        if (label.empty()) label = s.name;
        float tw = texture ? static_cast<float>(texture->width()) : 1, th = texture ? static_cast<float>(texture->height()) : 1;
        auto uvOf = [&](Vector2 f) -> Vector2 {
          if (!texture) return f;
          // Fractions start at the lower-left and texture coordinates at the top-left, hence 1 -
          // f.y. For a sprite at y 32, 16 high, in a texture 64 high, the top edge gives 0.5 and
          // the bottom edge 0.75.
          return {(s.x + f.x * s.width) / tw, (s.y + (1 - f.y) * s.height) / th};
        };
        // Mirrors positions around the pivot, which sits at the origin, and leaves the uvs alone.
        // A single flip reverses the triangles' winding, so a backend must not drop triangles by
        // winding.
        auto flip = [&](Vector2 p) -> Vector3 { return {item.flipX ? -p.x : p.x, item.flipY ? -p.y : p.y, 0}; };
        Rect whole;
        std::vector<Piece> pieces = SpritePieces(item, whole);
        if (item.fill == FillMethod::Radial360) {
          // Even at zero the outline has three points, which would be recorded as a drawn item
          // without area.
          if (item.fillAmount <= 0) continue;
          std::vector<Vector2> fan = RadialOutline(item.fillAmount, item.fillFromEnd);
          for (Vector2 f : fan)
            addVertex(flip({whole.xMin() + f.x * whole.width, whole.yMin() + f.y * whole.height}), uvOf(f));
          // Each triangle joins the centre to two neighbouring outline points. A half fill has
          // five points and so three triangles.
          for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) indices_.insert(indices_.end(), {0, i, i + 1});
        } else {
          for (const Piece& p : pieces) {
            // Indices count from the item's first vertex, so the second piece starts at 4.
            int base = static_cast<int>(vertices_.size());
            addVertex(flip({p.pos.xMin(), p.pos.yMin()}), uvOf({p.frac.xMin(), p.frac.yMin()}));
            addVertex(flip({p.pos.xMax(), p.pos.yMin()}), uvOf({p.frac.xMax(), p.frac.yMin()}));
            addVertex(flip({p.pos.xMax(), p.pos.yMax()}), uvOf({p.frac.xMax(), p.frac.yMax()}));
            addVertex(flip({p.pos.xMin(), p.pos.yMax()}), uvOf({p.frac.xMin(), p.frac.yMax()}));
            indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
          }
        }
        break;
      }
      case DrawItem::Kind::Rect: {
        const Rect& r = item.rect;
        addVertex({r.xMin(), r.yMin()}, {0, 1});
        addVertex({r.xMax(), r.yMin()}, {1, 1});
        addVertex({r.xMax(), r.yMax()}, {1, 0});
        addVertex({r.xMin(), r.yMax()}, {0, 0});
        indices_ = {0, 1, 2, 0, 2, 3};
        break;
      }
      case DrawItem::Kind::Text: {
        if (item.text.empty()) continue;
        if (label.empty()) label = item.text;
        auto lines = LayoutText(item.text, item.fontSize, item.maxWidth, item.fontFamily);
        float lineH = LineHeight(item.fontSize, item.fontFamily) * item.lineSpacing;
        float blockW = 0;
        for (auto& l : lines) blockW = std::max(blockW, l.width);
        float blockH = lineH * static_cast<float>(lines.size());
        // Puts the pivot at the origin. A block 4 wide and 2 high with pivot (0.5, 0.5) has its
        // left at -2 and its bottom at -1.
        float left = -item.pivot.x * blockW, bottom = -item.pivot.y * blockH;
        // Rasterise at the size the text has on screen.
        Vector3 up = item.transform.MultiplyVector({0, 1, 0});
        // The transformed up vector's length is the text's vertical scale. A scale of zero falls
        // back to 1 below, so the face isn't requested at zero pixels per unit.
        float scale = std::sqrt(up.x * up.x + up.y * up.y);
        face = Fonts::Face(item.fontFamily, item.fontSize, cam.pixelsPerUnit() * (scale > 0 ? scale : 1));
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const TextLine& l = lines[i];
          // Lines run down from the top of the block. Three lines of height 1 with bottom at -1.5
          // have their tops at 1.5, 0.5 and -0.5.
          float top = bottom + blockH - lineH * static_cast<float>(i);
          float x = left + (item.align == TextAlign::Left ? 0 : item.align == TextAlign::Center ? (blockW - l.width) / 2
                                                                                                 : blockW - l.width);
          int base = static_cast<int>(vertices_.size());
          addVertex({x, top}, {0, 0});
          addVertex({x + l.width, top}, {1, 0});
          addVertex({x + l.width, top - lineH}, {1, 1});
          addVertex({x, top - lineH}, {0, 1});
          TextQuad q;
          q.line = l.text;
          // The corners were added in the order DrawTextLine expects. They also stay in vertices_,
          // which the culling below measures.
          for (int k = 0; k < 4; ++k) q.quad[k] = vertices_[base + k];
          textQuads.push_back(std::move(q));
        }
        break;
      }
    }
    // This happens when a linear fill of zero removed every piece, or when the layout gave no
    // lines.
    if (vertices_.empty()) continue;

    // Cull what lies off screen.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const ScreenVertex& v : vertices_) {
      x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    // The test uses the bounding box, so a rotated shape may pass although only an empty corner of
    // its box meets the screen.
    if (x1 < 0 || y1 < 0 || x0 > static_cast<float>(width) || y0 > static_cast<float>(height)) continue;

    ScreenClip clip;
    if (item.clipped) {
      // The clip rectangle is projected without the item's transform, so it is in world units. The
      // y flip swaps top and bottom, which is why min and max are taken again.
      Vector2 a = toScreen({item.clipRect.xMin(), item.clipRect.yMin(), 0});
      Vector2 b = toScreen({item.clipRect.xMax(), item.clipRect.yMax(), 0});
      float cx0 = std::min(a.x, b.x), cx1 = std::max(a.x, b.x), cy0 = std::min(a.y, b.y), cy1 = std::max(a.y, b.y);
      // Rounds outwards so that partly covered pixels stay visible: 10.4 to 20.2 becomes x 10,
      // width 11.
      clip = {static_cast<int>(std::floor(cx0)), static_cast<int>(std::floor(cy0)),
              static_cast<int>(std::ceil(cx1) - std::floor(cx0)), static_cast<int>(std::ceil(cy1) - std::floor(cy0))};
      x0 = std::max(x0, cx0), x1 = std::min(x1, cx1), y0 = std::max(y0, cy0), y1 = std::min(y1, cy1);
      // This exit must stay ahead of SetClip. Leaving the loop body after it would carry the clip
      // over to the following items.
      if (x1 <= x0 || y1 <= y0) continue;  // clipped away entirely
      backend_->SetClip(&clip);
    }
    if (item.kind == DrawItem::Kind::Text) {
      for (auto& q : textQuads) backend_->DrawTextLine(q.line, face, q.quad);
    } else {
      backend_->DrawTriangles(texture, vertices_, indices_);
    }
    if (item.clipped) backend_->SetClip(nullptr);

    // Records the box with y turned upwards again. It is trimmed to the clip rectangle but not to
    // the screen, so it may reach past the edges.
    drawn_.push_back({item.kind, std::move(label), cameraIndex,
                      Rect::MinMax(x0, static_cast<float>(height) - y1, x1, static_cast<float>(height) - y0),
                      item.color, item.sortingLayer, item.sortingOrder});
  }
}

void Renderer::DrawOverlays(const std::vector<OverlayItem>& overlays, int width, int height) {
  // Sorts a copy, as the caller's list is const. The stable sort leaves overlays of equal depth in
  // the order they were added, so the later one ends on top.
  std::vector<OverlayItem> sorted = overlays;
  // A lower depth is drawn later, on top.
  std::stable_sort(sorted.begin(), sorted.end(), [](const OverlayItem& a, const OverlayItem& b) { return a.depth > b.depth; });
  float w = static_cast<float>(width), h = static_cast<float>(height);
  for (const OverlayItem& o : sorted) {
    ScreenVertex quad[4] = {{{0, 0}, o.color, {0, 0}}, {{w, 0}, o.color, {1, 0}}, {{w, h}, o.color, {1, 1}},
                            {{0, h}, o.color, {0, 1}}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    backend_->DrawTriangles(o.texture, quad, kQuad);
    // The record has no depth field, so sortingOrder carries the overlay's depth.
    drawn_.push_back({DrawItem::Kind::Rect, "overlay", -1, Rect(0, 0, w, h), o.color, 0, o.depth});
  }
}

bool Renderer::WriteCapture(const std::filesystem::path& file, Color fallback) {
  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0;
  if (!backend_->ReadPixels(pixels, w, h)) {
    // No pixels to read (headless): a picture of the right size in the background colour.
    w = Screen::width();
    h = Screen::height();
    // Adding 0.5 rounds to the nearest value before the cast truncates: 0.5 gives 128. Alpha is
    // fixed at fully opaque below.
    auto ch = [](float v) { return static_cast<std::uint32_t>(Clamp01(v) * 255.0f + 0.5f); };
    std::uint32_t px = 0xff000000u | (ch(fallback.r) << 16) | (ch(fallback.g) << 8) | ch(fallback.b);
    pixels.assign(static_cast<std::size_t>(w) * h, px);
  }
  // WritePng has already logged the reason, so only the result is passed on.
  if (!WritePng(file, pixels, w, h)) return false;
  Log::Info("Screenshot saved to " + file.string());
  return true;
}

// --- the front doors ------------------------------------------------------------------------------------------

void Overlay::Draw(const Texture* texture, Color color, int depth) {
  // Without a renderer the overlay is dropped silently.
  if (Renderer* r = Renderer::Current()) r->AddOverlay(texture, color, depth);
}

std::filesystem::path Screenshot::Resolve(const std::filesystem::path& file) {
  return file.is_absolute() ? file : DataDir() / file;
}

void Screenshot::Capture(const std::filesystem::path& file, std::function<void(bool)> done) {
  // AddCapture stores the path as it is given, so a relative one must be resolved first.
  std::filesystem::path target = Resolve(file);
  if (Renderer* r = Renderer::Current()) {
    r->AddCapture(std::move(target), std::move(done));
    return;
  }
  Log::Error("Screenshot '" + target.string() + "': nothing draws in this run");
  // The callback also runs when nothing can draw, here at once instead of during a later drawing,
  // so a caller waiting for it still gets an answer.
  if (done) done(false);
}

}  // namespace murkwell
