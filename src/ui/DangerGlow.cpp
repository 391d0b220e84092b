/*
 * Keeps one halo object per fish and switches it on while that fish is alive and bigger than the
 * player. Update drives it all: at intervals it calls Scan, which drops entries whose fish or halo
 * is gone and has Mark build halos for new fish; then, every frame, it sets each halo's visibility
 * and alpha. _marked is the shared record of which fish have a halo.
 */
#include "ui/DangerGlow.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/Names.h"
#include "core/SharedTypes.h"
#include "creatures/Fish.h"
#include "creatures/Prey.h"
#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(DangerGlow);

void DangerGlow::DeclareFields(FieldVisitor& f) {
  f.Field("_sprite", _sprite);
  f.Field("_color", _color);
  f.Field("_padding", _padding, Limits::AtLeast(0));
  f.Field("_scanEvery", _scanEvery, Limits::AtLeast(0));
  f.Field("_pulse", _pulse, Limits::AtLeast(0));
}

GameObject* DangerGlow::HaloOf(const Fish& fish) const {
  for (const Marked& m : _marked)
    if (m.fish.get() == &fish) return m.halo.get();
  return nullptr;
}

void DangerGlow::Mark(Fish& fish) {
  SpriteRenderer* body = fish.GetComponent<SpriteRenderer>();
  // A fish without a sprite renderer gets no entry, so each later scan tries it again.
  if (!body) return;
  GameObject& halo = GameObject::Create("DangerGlow");
  halo.transform().SetParent(&fish.transform(), false);
  halo.transform().SetLocalPosition({0, 0, 0});
  SpriteRenderer& look = halo.AddComponent<SpriteRenderer>();
  look.SetSprite(_sprite);
  look.SetColor(_color);
  look.SetSortingLayerName(body->sortingLayerName());
  // One below the body in the same sorting layer, so the halo is drawn behind its fish.
  look.SetSortingOrder(body->sortingOrder() - 1);
  // Sized on the fish's own sprite, in the fish's units, so it follows the fish's scale.
  if (const Sprite* s = body->sprite(); s && look.sprite()) {
    // A 2 x 1 fish sprite with padding 1.35 wants 2.7 x 1.35; over a 1 x 1 halo sprite that is the
    // local scale. A halo sprite of no size is left unscaled, which avoids a division by zero.
    Vector2 want = s->size() * _padding, have = look.sprite()->size();
    if (have.x > 0 && have.y > 0) halo.transform().SetLocalScale({want.x / have.x, want.y / have.y, 1});
  }
  // Starts hidden; Update shows it in the same frame if the fish is a danger.
  halo.SetActive(false);
  _marked.push_back({Ref<Fish>(&fish), Ref<GameObject>(&halo), Ref<SpriteRenderer>(&look)});
}

void DangerGlow::Scan() {
  std::erase_if(_marked, [](const Marked& m) { return !m.fish || !m.halo; });
  // Every fish left in _marked has its halo (HaloOf), so a set of them answers HaloOf at once.
  std::unordered_set<const Fish*> haloed;
  haloed.reserve(_marked.size());
  for (const Marked& m : _marked) haloed.insert(m.fish.get());
  for (Fish* fish : FindObjectsOfType<Fish>()) {
    if (fish->_forTitle || haloed.count(fish)) continue;
    Mark(*fish);
    haloed.insert(fish);
  }
}

void DangerGlow::Update() {
  GameObject* player = GameObject::FindWithTag(TagName::PLAYER);
  Prey* prey = player ? player->GetComponent<Prey>() : nullptr;
  if (!prey) return;  // no stage yet, or one without a player: nothing is a danger

  // _untilScan starts at 0, so the first frame with a player scans at once.
  _untilScan -= Time::deltaTime();
  if (_untilScan <= 0) {
    _untilScan = _scanEvery;
    Scan();
  }
  _clock += Time::deltaTime();
  // Swings between 1 and 1 - _pulse: with 0.25, the alpha of 0.7 moves between 0.7 and 0.525,
  // about once every 1.6 s.
  const float breathe = 1 - _pulse * 0.5f * (1 + std::sin(_clock * 4.0f));
  const int mySize = ToInt(prey->SizeOfFish());
  for (Marked& m : _marked) {
    if (!m.fish || !m.halo) continue;
    // Strictly bigger: a fish of the player's own size gets no glow.
    const bool danger = !m.fish->IsDead() && ToInt(m.fish->SizeOfFish()) > mySize;
    if (m.halo->activeSelf() != danger) m.halo->SetActive(danger);
    if (danger && m.haloRenderer) {
      // Starts from _color each frame, not from the renderer's present colour, or the dimming
      // would pile up.
      Color c = _color;
      c.a *= breathe;
      m.haloRenderer->SetColor(c);
    }
  }
}

}  // namespace murkwell
