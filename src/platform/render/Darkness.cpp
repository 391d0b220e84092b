#include "platform/render/Darkness.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace murkwell {
namespace {

constexpr int kLightPixels = 128;   // the light texture's side; drawn smoothly scaled
constexpr int kSoftnessSteps = 32;  // softness is rounded to 1/32 when its picture is made
constexpr float kViewMargin = 1.0f; // world units beyond the view, so nothing shows at its edge

// Alpha of the dark at `d` (0 at the centre, 1 at the radius): clear inside, a smooth rise over
// the outer `softness`, full beyond.
float DarkAt(float d, float softness) {
  const float inner = 1 - softness;
  if (d >= 1) return 1;
  if (d <= inner || softness <= 0) return d <= inner ? 0.0f : 1.0f;
  const float t = (d - inner) / softness;
  return t * t * (3 - 2 * t);
}

}  // namespace

MURKWELL_REGISTER_COMPONENT(Darkness);

const Sprite& Darkness::LightSprite(float softness) {
  static std::map<int, std::unique_ptr<Sprite>> made;
  const int step = static_cast<int>(std::lround(Clamp01(softness) * kSoftnessSteps));
  auto& slot = made[step];
  if (!slot) {
    const float soft = static_cast<float>(step) / kSoftnessSteps;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kLightPixels) * kLightPixels);
    const float half = kLightPixels / 2.0f;
    for (int y = 0; y < kLightPixels; ++y)
      for (int x = 0; x < kLightPixels; ++x) {
        const float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
        const float a = DarkAt(std::sqrt(dx * dx + dy * dy), soft);
        const auto alpha = static_cast<std::uint32_t>(std::lround(a * 255.0f));
        pixels[static_cast<std::size_t>(y) * kLightPixels + x] = (alpha << 24) | 0x00ffffffu;
      }
    slot = std::make_unique<Sprite>();
    slot->name = "Darkness/Light";
    slot->texture = Texture::Create(kLightPixels, kLightPixels, std::move(pixels));
    slot->width = slot->height = kLightPixels;
    slot->pixelsPerUnit = kLightPixels;  // one unit across; drawn at the light's size
  }
  return *slot;
}

void Darkness::CollectDraws(DrawList& out) {
  const Camera* cam = Camera::main();
  if (!cam || color.a <= 0) return;
  const int layer = gameObject().layer();
  if (layer == Layers::kUI) return;  // a light in UI space would darken the HUD
  const Rect view = cam->ViewRect();
  const float x0 = view.xMin() - kViewMargin, x1 = view.xMax() + kViewMargin;
  const float y0 = view.yMin() - kViewMargin, y1 = view.yMax() + kViewMargin;
  const Vector3 c = transform().position();
  const float r = std::max(radius, 0.0f);
  const int front = static_cast<int>(SortingLayers::Names().size()) - 1;
  const Matrix4x4 place = Matrix4x4::TRS({0, 0, c.z}, Quaternion::Identity(), {1, 1, 1});

  auto add = [&](DrawItem item, const char* label) {
    item.layer = layer;
    item.sortingLayer = std::max(front, 0);
    item.sortingOrder = kOrder;
    item.label = label;
    out.Add(std::move(item));
  };
  auto band = [&](float ax, float ay, float bx, float by) {
    if (bx > ax && by > ay) add(DrawItem::RectAt(Rect::MinMax(ax, ay, bx, by), place, color), "Darkness");
  };

  if (r <= 0) {
    band(x0, y0, x1, y1);
    return;
  }
  // The light, then the dark around it: below, above, left and right of the light's square.
  DrawItem light = DrawItem::SpriteAt(&LightSprite(softness),
                                      Matrix4x4::TRS(c, Quaternion::Identity(), {1, 1, 1}), color);
  light.size = {2 * r, 2 * r};
  add(std::move(light), "Darkness/Light");
  const float lx0 = c.x - r, lx1 = c.x + r, ly0 = c.y - r, ly1 = c.y + r;
  band(x0, y0, x1, std::min(ly0, y1));
  band(x0, std::max(ly1, y0), x1, y1);
  band(x0, std::max(ly0, y0), std::min(lx0, x1), std::min(ly1, y1));
  band(std::max(lx1, x0), std::max(ly0, y0), x1, std::min(ly1, y1));
}

void Darkness::OnEnable() { RegisterDrawSource(); }
void Darkness::OnDisable() { UnregisterDrawSource(); }
Darkness::~Darkness() { UnregisterDrawSource(); }

void Darkness::DeclareFields(FieldVisitor& f) {
  f.Field("radius", radius, Limits::AtLeast(0));
  f.Field("softness", softness, Limits::Between(0, 1));
  f.Field("color", color);
}

}  // namespace murkwell
