#include "ui/FadeOverPlayer.h"

#include <algorithm>

#include "creatures/Fish.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Widget.h"
#include "play/PlayerController.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(FadeOverPlayer);

namespace {

// The drawn box of a creature in UI space: its sprite's world bounds (or its position when it
// draws no sprite of its own) through the game camera's view onto the UI camera's.
// `game` is the game camera's projection (the same for every creature of one check).
Rect UiBox(const GameObject& creature, const Camera::Projection& game, const Camera& ui) {
  Bounds b(creature.transform().position(), {});
  if (auto* sprite = creature.GetComponent<SpriteRenderer>()) b = sprite->bounds();
  auto toUi = [&](Vector3 world) {
    Vector3 viewport = game.ToViewport(world);
    viewport.z = 0;
    return ui.ViewportToWorldPoint(viewport);
  };
  Vector3 lo = toUi(b.min()), hi = toUi(b.max());
  return Rect::MinMax(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x), std::max(lo.y, hi.y));
}

}  // namespace

void FadeOverPlayer::DeclareFields(FieldVisitor& f) {
  f.Field("fadedAlpha", fadedAlpha);
  f.Field("fadeTime", fadeTime);
  f.Field("margin", margin);
}

void FadeOverPlayer::Awake() {
  _panel = GetComponent<Panel>();
  if (!_panel) _panel = &gameObject().AddComponent<Panel>();
  _shownAlpha = _panel->alpha;
}

bool FadeOverPlayer::Area(Rect& out) const {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (Widget* w : gameObject().GetComponentsInChildren<Widget>()) {
    if (!w->isActiveAndEnabled()) continue;
    Vector3 corners[4];
    w->WorldCorners(corners);
    for (const Vector3& c : corners) {
      if (!any) {
        x0 = x1 = c.x;
        y0 = y1 = c.y;
        any = true;
      }
      x0 = std::min(x0, c.x);
      x1 = std::max(x1, c.x);
      y0 = std::min(y0, c.y);
      y1 = std::max(y1, c.y);
    }
  }
  if (any) out = Rect::MinMax(x0 - margin, y0 - margin, x1 + margin, y1 + margin);
  return any;
}

bool FadeOverPlayer::SomethingUnder(const Rect& area) const {
  Camera* game = Camera::main();
  Camera* ui = Camera::ui();
  if (!game || !ui) return false;
  auto* player = FindObjectOfType<PlayerController>();
  if (!player) return false;
  const Camera::Projection view = game->projection();
  if (area.Overlaps(UiBox(player->gameObject(), view, *ui))) return true;
  // A fish the player could not eat is a danger worth seeing, and under the hub it would pass
  // for one of the portraits.
  const int playerSize = static_cast<int>(player->SizeOfFish());
  // Read in place: nothing below changes the scene graph.
  for (Fish* fish : Engine::Current().ObjectsOfTypeInPlace<Fish>()) {
    if (static_cast<int>(fish->SizeOfFish()) <= playerSize) continue;
    if (area.Overlaps(UiBox(fish->gameObject(), view, *ui))) return true;
  }
  return false;
}

void FadeOverPlayer::LateUpdate() {
  if (!_panel) return;
  Rect area;
  _covering = Area(area) && SomethingUnder(area);

  // Real time, so a piece caught faded by the pause comes back all the same.
  const float target = _covering ? fadedAlpha : _shownAlpha;
  const float step = fadeTime > 0 ? std::abs(_shownAlpha - fadedAlpha) * Time::unscaledDeltaTime() / fadeTime : 1.0f;
  float& a = _panel->alpha;
  a = a < target ? std::min(target, a + step) : std::max(target, a - step);
}

// A piece hidden and shown again starts in full view.
void FadeOverPlayer::OnDisable() {
  if (_panel) _panel->alpha = _shownAlpha;
  _covering = false;
}

}  // namespace murkwell
