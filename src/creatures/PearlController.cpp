/*
 * Alternates an oyster between shut and open in one endless routine. Start switches off the bite
 * trigger and the pearl templates, then launches Cycle, which holds all the timing. The opening
 * step may call PlacePearl, and the pearl recorded in _currentItem is what the closing step
 * destroys. Closing also enables the circle trigger briefly, and OnTriggerEnter2D turns a contact
 * into a swallowed player or fish.
 */
#include "creatures/PearlController.h"

#include <string>

#include "core/AudiosName.h"
#include "core/Names.h"
#include "creatures/Fish.h"
#include "creatures/Item.h"
#include "creatures/Prey.h"
#include "creatures/StageState.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Animator.h"
#include "services/SoundManager.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(PearlController);

void PearlController::DeclareFields(FieldVisitor& f) {
  f.Field("_listPrefaps", _listPrefaps);
  f.Field("_timeToOpenMin", _timeToOpenMin, Limits::AtLeast(0));
  f.Field("_timeToOpenMax", _timeToOpenMax, Limits::AtLeast(0));
  f.Field("_percentHavePearl", _percentHavePearl, Limits::Between(0, 100));
}

void PearlController::Start() {
  _circleCollider = GetComponent<CircleCollider2D>();
  // Off until the shell first snaps shut, so nothing is bitten during the opening wait.
  if (_circleCollider) _circleCollider->SetEnabled(false);
  _shoulOpen = true;
  _animator = GetComponent<Animator>();
  for (const auto& pearl : _listPrefaps)
    if (pearl) pearl->SetActive(false);
  _cycle = StartRoutine(Cycle(Random::Range(_timeToOpenMin, _timeToOpenMax)));
}

Routine PearlController::Cycle(float wait) {
  for (;;) {
    // 1. Shut (or open) for the drawn time.
    co_await Wait(wait);

    if (_shoulOpen) {
      // 2. Open, and maybe a pearl; open half as long as shut.
      Play("Open");
      co_await Wait(kOpenSeconds);
      // At 50 percent the draws 0 to 50 pass, which is 51 in 100.
      if (_percentHavePearl >= static_cast<float>(Random::Range(0, 100))) PlacePearl();
      // Both bounds are halved: a shut range of 3 to 5 s gives 1.5 to 2.5 s open.
      wait = Random::Range(_timeToOpenMin * 0.5f, _timeToOpenMax * 0.5f);
    } else {
      // 3. Snap shut on whatever is inside; a pearl left in the shell is lost.
      if (_currentItem) Destroy(*_currentItem);
      // Cleared so that the next closing finds nothing to destroy when the opening before it
      // placed no pearl.
      _currentItem.reset();
      Play("Close");
      if (_circleCollider) _circleCollider->SetEnabled(true);
      co_await Wait(kBiteSeconds);
      if (_circleCollider) _circleCollider->SetEnabled(false);
      // The bite's 0.3 s come on top of this draw: 4 s drawn keeps the shell shut for about 4.3 s.
      wait = Random::Range(_timeToOpenMin, _timeToOpenMax);
    }

    // 4. The other way next time.
    _shoulOpen = !_shoulOpen;
  }
}

void PearlController::PlacePearl() {
  // With a single template, front and back are the same object, so it passes this check and serves
  // both colours.
  if (_listPrefaps.empty() || !_listPrefaps.front() || !_listPrefaps.back()) {
    Log::Warning("Oyster '" + gameObject().name() + "' has no pearl templates");
    return;
  }
  const bool black = Random::Range(0, 100) > kBlackPearlDrawAbove;
  const GameObject& pearlTemplate = black ? *_listPrefaps.back() : *_listPrefaps.front();
  GameObject& pearl = Instantiate(pearlTemplate, &transform());
  // Set before SetActive, so the colour is already known when the pearl shows.
  if (Item* item = pearl.GetComponent<Item>()) item->IsBlackPearl = black;
  pearl.SetActive(true);
  pearl.transform().SetLocalPosition(pearlTemplate.transform().localPosition());
  pearl.transform().SetLocalScale(pearlTemplate.transform().localScale());
  _currentItem = pearl;
}

void PearlController::Play(const char* state) {
  if (_animator) _animator->Play(state);
}

void PearlController::OnTriggerEnter2D(Collider2D& other) {
  const StageState* stage = StageState::Current();
  // Without a stage the oyster still bites; only a stage that has ended holds it back.
  if (stage && stage->IsGameEnd) return;
  GameObject& partner = other.gameObject();
  const Vector3 at = transform().position();
  auto bite = [] {
    if (auto* sound = SoundManager::Instance()) sound->PlaySound(AudiosName::SE_OYSTERBITE, false);
  };

  // The player, whatever its size.
  if (partner.name().find(TagName::PLAYER) != std::string::npos) {
    // An object with the player's name but no Prey falls through to the fish test below.
    if (Prey* player = partner.GetComponent<Prey>()) {
      bite();
      player->DeadInto(at, kSwallowSeconds);
      return;
    }
  }

  // A fish up to Big; a Monster only hears the snap.
  if (partner.CompareTag(TagName::FISH)) {
    if (Fish* fish = partner.GetComponent<Fish>()) {
      bite();
      if (ToInt(fish->SizeOfFish()) <= ToInt(FishSize::Big)) fish->DeadInto(at, kSwallowSeconds);
    }
  }
}

}  // namespace murkwell
