/*
 * Triggers a fish's reaction when a player of at least its size enters the area: fleeing, puffing
 * up or squirting ink, as fishReact selects. Puffing up runs as a routine that swaps the round
 * collider for the spiky one and back, while _isOnDefenseState tells the trigger handler which
 * phase it is in.
 */
#include "creatures/FishSafeArea.h"

#include "core/Names.h"
#include "core/SharedTypes.h"
#include "creatures/Fish.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "creatures/Prey.h"

namespace murkwell {
namespace {

constexpr float kPuffedSeconds = 3.0f;
constexpr float kBackToNormalSeconds = 0.25f;

}  // namespace

MURKWELL_REGISTER_COMPONENT(FishSafeArea);

void FishSafeArea::Awake() {
  _collider = GetComponent<PolygonCollider2D>();
  // The spiky shape only exists while puffed up.
  if (_collider && fishReact == Reaction::Defense) _collider->SetEnabled(false);
  _isOnDefenseState = false;
}

void FishSafeArea::DeclareFields(FieldVisitor& f) {
  f.Field("_fish", _fish);
  f.Field("fishReact", fishReact);
}

TriggerInterest FishSafeArea::triggerInterest() const { return TriggerInterest::OnEnter({TagName::PLAYER}); }

void FishSafeArea::OnTriggerEnter2D(Collider2D& other) {
  GameObject& partner = other.gameObject();
  if (!partner.CompareTag(TagName::PLAYER)) return;
  Prey* player = partner.GetComponent<Prey>();
  if (!player || !_fish || _fish->IsDead()) return;
  // Only a player at least as big as the fish is a threat.
  if (ToInt(player->SizeOfFish()) < ToInt(_fish->SizeOfFish())) return;

  const Vector3 playerPosition = partner.transform().position();
  switch (fishReact) {
    case Reaction::Run:
      _fish->RunAway(playerPosition);
      break;
    case Reaction::Defense:
      // Touching an already puffed fish hurts the player instead of starting a second routine. The
      // argument is true when this area lies to the player's right, such as x 5 against 3.
      if (_isOnDefenseState)
        player->GetPufferFishNeedle(transform().position().x > playerPosition.x);
      else if (!_fish->IsStun())
        Defense();
      break;
    case Reaction::Attack:
      // The stun test comes first, so a stunned fish never starts an attack, and the ink reaches
      // the player only if Attack succeeds.
      if (!_fish->IsStun() && _fish->Attack(playerPosition)) player->GetCutterFishInk();
      break;
  }
}

void FishSafeArea::Run(Vector3 pos) {
  if (_fish) _fish->RunAway(pos);
}

void FishSafeArea::Defense() { StartRoutine(ActiveDefense()); }

Routine FishSafeArea::ActiveDefense() {
  // Puff up: the spiky shape replaces the round reaction area.
  Ref<CircleCollider2D> circle = GetComponent<CircleCollider2D>();
  if (circle) circle->SetEnabled(false);
  if (_collider) _collider->SetEnabled(true);
  _isOnDefenseState = true;
  if (_fish) _fish->Defense();
  co_await Wait(kPuffedSeconds);

  // Deflate.
  if (circle) circle->SetEnabled(true);
  if (_collider) _collider->SetEnabled(false);
  if (_fish) _fish->DiscardDefense();
  co_await Wait(kBackToNormalSeconds);

  // The flag clears last, about 3.25 s after puffing up (3 + 0.25), so contact while deflating
  // can't restart the routine.
  if (_fish) _fish->NormalState();
  _isOnDefenseState = false;
}

}  // namespace murkwell
