#include "creatures/FishEatArea.h"

#include "core/AudiosName.h"
#include "core/Names.h"
#include "core/SharedTypes.h"
#include "creatures/Fish.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "creatures/Prey.h"
#include "creatures/StageState.h"
#include "services/SoundManager.h"

namespace murkwell {
namespace {

constexpr float kRestSeconds = 3.0f;       // after a bite the mouth rests this long
constexpr float kSwallowSeconds = 0.12f;   // how long the prey shrinks into the mouth

}  // namespace

MURKWELL_REGISTER_COMPONENT(FishEatArea);

void FishEatArea::Awake() {
  _canEat = true;
  // This first timer runs from creation, so a bite in the first 3 s may be followed by another
  // as soon as it ends.
  Invoke([this] { ReEnableEat(); }, kRestSeconds);
}

void FishEatArea::ReEnableEat() { _canEat = true; }

void FishEatArea::DeclareFields(FieldVisitor& f) { f.Field("_fish", _fish); }

TriggerInterest FishEatArea::triggerInterest() const { return TriggerInterest::OnEnter({TagName::FISH, TagName::PLAYER}); }

void FishEatArea::OnTriggerEnter2D(Collider2D& other) {
  if (!_fish || _fish->IsDead()) return;
  StageState* stage = StageState::Current();
  if (!stage || !stage->IsPlayingGame) return;

  GameObject& partner = other.gameObject();

  // Another fish: eaten when strictly smaller, whatever either of them is doing.
  if (partner.CompareTag(TagName::FISH)) {
    if (Fish* prey = partner.GetComponent<Fish>()) {
      if (_canEat && ToInt(prey->SizeOfFish()) < ToInt(_fish->SizeOfFish())) {
        _fish->Eat();
        prey->DeadByAnotherFish(transform().position(), kSwallowSeconds);
        _canEat = false;
        Invoke([this] { ReEnableEat(); }, kRestSeconds);
      }
      return;
    }
  }

  // The player: eaten only by a strictly bigger fish that is neither puffed up nor stunned. The
  // rest after a bite doesn't apply here.
  if (partner.CompareTag(TagName::PLAYER)) {
    Prey* player = partner.GetComponent<Prey>();
    if (!player) return;
    if (ToInt(player->SizeOfFish()) >= ToInt(_fish->SizeOfFish()) || _fish->IsDead() ||
        _fish->IsOnDefenseState())
      return;
    if (!_fish->IsStun()) {
      _fish->Eat();
      SoundManager::Instance()->PlaySound(AudiosName::SE_EAT_NORMAL, false);
      player->DeadInto(transform().position(), kSwallowSeconds);
    }
  }
}

}  // namespace murkwell
