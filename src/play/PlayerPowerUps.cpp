// The player fish's power-ups and hazards: speed-up, shield, fury, stun-all, mushroom, light and
// bait; the jellyfish sting, the puffer's needles, the cuttlefish's ink and poison. The numbers are
// in PlayerTables.h.

#include <cmath>
#include <string>
#include <vector>

#include "core/AudiosName.h"
#include "creatures/Fish.h"
#include "creatures/FollowTarget.h"
#include "creatures/Item.h"
#include "play/BaitSpawner.h"
#include "play/GameManager.h"
#include "play/LightController.h"
#include "play/PlayerController.h"
#include "play/PlayerEatControl.h"
#include "play/PlayerTables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/data/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "services/CustomVibration.h"
#include "services/SoundManager.h"

namespace murkwell {
namespace {

namespace pt = playertables;

constexpr const char* kShieldTemplate = "Prefaps/Shield";
constexpr const char* kInkTemplate = "Prefaps/ParticleInk";
constexpr const char* kStunImgTemplate = "Prefaps/StunImg";

void PlaySound(const char* name, bool loop = false) {
  if (auto* s = SoundManager::Instance()) s->PlaySound(name, loop);
}
void StopSound(const char* name) {
  if (auto* s = SoundManager::Instance()) s->StopSound(name);
}

GameObject* LoadTemplate(const char* path) {
  GameObject* found = Resources::Load(path);
  if (!found) Log::Warning(std::string("PlayerController: the template ") + path + " is missing");
  return found;
}

// A copy of `original` made a child of `parent` (keeping its world transform) and shown.
GameObject& AttachCopy(const GameObject& original, Transform& parent) {
  GameObject& copy = Instantiate(original);
  copy.transform().SetParent(&parent, true);
  copy.SetActive(true);
  return copy;
}

// Ends a fury cut short (the player deactivated mid-way: a death): the fish move again, the copy
// goes and the fish looks itself. A fury that runs to its end disarms it and restores by itself.
struct FuryCleanup {
  PlayerController* player;
  std::vector<Ref<Fish>>* frozen;
  Ref<GameObject>* copy;
  Ref<GameObject>* mouth;
  bool* running;
  Color colour;
  bool armed = true;
  ~FuryCleanup() {
    if (!armed) return;
    for (Ref<Fish>& f : *frozen)
      if (f) f->SetIsStopMoving(false);
    if (*copy && Engine::HasCurrent()) Destroy(**copy);
    if (*mouth) (*mouth)->SetActive(true);
    if (auto* sprite = player->GetComponent<SpriteRenderer>()) sprite->SetColor(colour);
    StopSound(AudiosName::SE_FURYSTART);
    *running = false;
  }
};

}  // namespace

// --- speed-up -----------------------------------------------------------------------------------

void PlayerController::GetSpeedUp() {
  StopRoutine(_speedUp);
  _factorSpeed = _MaxSpeedItemFactor;
  _speedUp = StartRoutine(ResetSpeed());
  PlaySound(AudiosName::SE_SPEEDSTART);
}

Routine PlayerController::ResetSpeed() {
  co_await Wait(pt::kSpeedUpSeconds);
  PlaySound(AudiosName::SE_SPEEDEND);
  _factorSpeed = 1;
  _speedUp.Reset();
}

// --- shield -------------------------------------------------------------------------------------

void PlayerController::GetShield() {
  PlaySound(AudiosName::SE_EAT_NORMAL);
  PlayerLive = 2;  // one hit absorbed; a second shield doesn't stack
  if (_ShieldObj) {
    _ShieldObj->SetActive(true);
    return;
  }
  GameObject* original = LoadTemplate(kShieldTemplate);
  if (!original) return;
  GameObject& shield = AttachCopy(*original, transform());
  Transform& s = shield.transform();
  s.SetLocalScale(s.localScale() * GetOffsetScale());
  s.SetLocalPosition({pt::kShieldAt[0], pt::kShieldAt[1], pt::kShieldAt[2]});
  _ShieldObj = shield;
}

// --- fury ---------------------------------------------------------------------------------------

void PlayerController::GetFurryBubble() {
  _shoulUpdate = false;
  StartRoutine(FurryMode());
}

GameObject& PlayerController::CreateSpriteRendererFromPlayer() {
  Transform& t = transform();
  GameObject& copy = GameObject::Create(gameObject().name() + "_Fury", t.parent());
  copy.SetLayer(gameObject().layer());
  SpriteRenderer& to = copy.AddComponent<SpriteRenderer>();
  if (const SpriteRenderer* from = _spriteRenderer.get()) {
    to.SetSprite(from->sprite());
    to.SetColor(from->color());
    to.SetFlipX(from->flipX());
    to.SetSortingLayerName(from->sortingLayerName());
    to.SetSortingOrder(from->sortingOrder());
  }
  copy.transform().SetLocalScale(t.localScale());
  copy.transform().SetPosition(t.position());
  return copy;
}

Routine PlayerController::FurryMode() {
  if (_furyRunning) co_return;  // the running fury eats everything on screen already
  _furyRunning = true;
  GameManager* manager = GameManager::Instance();

  // 1. The mouth rests while the copy eats.
  Ref<GameObject> mouth;
  if (PlayerEatControl* eat = GetComponentInChildren<PlayerEatControl>(true)) mouth = eat->gameObject();
  if (mouth) mouth->SetActive(false);
  float gathered = 0;
  PlaySound(AudiosName::SE_FURYSTART, true);

  // 2. The darting copy; the fish itself goes invisible.
  const Color colour = _spriteRenderer ? _spriteRenderer->color() : _startColor;
  Ref<GameObject> copy = CreateSpriteRendererFromPlayer();
  if (_spriteRenderer) _spriteRenderer->SetColor({0, 0, 0, 0});
  const float step = pt::kFuryStep;

  // 3. Every fish stops; the dead and the unseen are no targets.
  std::vector<Ref<Fish>> frozen;
  for (Fish* f : FindObjectsOfType<Fish>()) {
    f->SetIsStopMoving(true);
    frozen.emplace_back(*f);
  }
  FuryCleanup cleanup{this, &frozen, &copy, &mouth, &_furyRunning, colour};
  std::vector<Ref<Fish>> targets;
  for (Ref<Fish>& f : frozen)
    if (!f->IsDead() && f->IsVisible()) targets.push_back(f);

  // 4. One bite per fish the player may eat; bigger ones stay frozen.
  for (Ref<Fish>& f : targets) {
    if (!f || f->IsDead() || ToInt(_playerSize) < ToInt(f->SizeOfFish())) continue;
    const FishSize size = f->SizeOfFish();
    const Vector3 at = f->transform().position();
    CustomVibration::Do(EVibrationType::VibrateSuperLight_Peek);
    if (manager) manager->AddScore(size, at);
    gathered += EataFishPendingExperience(size);
    if (copy) Tweens::Move(copy->transform(), at, step);
    f->DeadImmediately();
    co_await Wait(step);
  }

  // 5. The items on screen: mines go off where they float, star fish and pearls are eaten like
  //    fish (no tally, no pearl experience); the rest stay.
  std::vector<Ref<Item>> items;
  for (Item* item : FindObjectsOfType<Item>())
    if (!item->IsGet() && item->IsVisible()) items.emplace_back(*item);
  for (Ref<Item>& item : items) {
    if (!item) continue;
    switch (item->TypeOfItem()) {
      case ItemType::Boom:
        SetOffMine(*item, item->GetExplosionEffect());
        break;
      case ItemType::StarFish:
      case ItemType::Pearl:
        CustomVibration::Do(EVibrationType::VibrateSuperLight_Peek);
        Eat();
        EataStarFish();
        if (copy) Tweens::Move(copy->transform(), item->transform().position(), step);
        item->GetImmediately();
        co_await Wait(step);
        break;
      default:
        break;
    }
  }

  // 6. The copy swims back.
  if (copy) Tweens::Move(copy->transform(), transform().position(), step);
  co_await Wait(pt::kFuryReturnWait * step);

  // 7. Everything back, and the experience of the whole fury at once.
  cleanup.armed = false;
  _shoulUpdate = true;
  if (_spriteRenderer) _spriteRenderer->SetColor(colour);
  if (copy) Destroy(*copy);
  for (Fish* f : FindObjectsOfType<Fish>()) f->SetIsStopMoving(false);
  StopSound(AudiosName::SE_FURYSTART);
  PlaySound(AudiosName::SE_FURYEND);
  if (mouth) mouth->SetActive(true);
  _furyRunning = false;
  AddExperience(gathered);
}

// A mine set off by a power-up: its explosion (when it has one) where it floats, and it is gone.
void PlayerController::SetOffMine(Item& mine, GameObject* explosionEffect) {
  if (explosionEffect) {
    GameObject& boom = Instantiate(*explosionEffect, mine.transform().parent());
    boom.transform().SetPosition(mine.transform().position());
    boom.SetActive(true);
  }
  Destroy(mine.gameObject());
}

// --- stun-all -------------------------------------------------------------------------------------

void PlayerController::GetItemStunAll(GameObject* particleStun, GameObject* explosionEffect, bool shouldCreateStunImg) {
  PlaySound(AudiosName::SE_STUNBUBBLE);
  CustomVibration::Do(EVibrationType::VibrateSuperLight_Peek);

  // Every fish, each with its own stars; without stars nothing is stunned.
  if (particleStun) {
    for (Fish* f : FindObjectsOfType<Fish>()) {
      f->GetStun();
      GameObject& stars = Instantiate(*particleStun, &f->transform());
      stars.transform().SetLocalPosition({0, 0, 0});
      stars.SetActive(true);
    }
  }

  // Every mine goes off where it floats.
  int minesGone = 0;
  for (Item* item : FindObjectsOfType<Item>()) {
    if (item->TypeOfItem() != ItemType::Boom || item->gameObject().IsDestroyed()) continue;
    SetOffMine(*item, explosionEffect);
    ++minesGone;
  }
  if (minesGone > 0) PlaySound(AudiosName::SE_MINE_EXPLODE);

  // From a button: the stun picture rises from the fish and grows, then goes.
  if (!shouldCreateStunImg) return;
  GameObject* original = LoadTemplate(kStunImgTemplate);
  if (!original) return;
  GameObject& img = Instantiate(*original, transform().parent());
  img.transform().SetPosition(transform().position());
  img.SetActive(true);
  Transform& it = img.transform();
  Ref<GameObject> shown = img;
  Tweens::CreateSequence()
      .Insert(0, Tweens::LocalMoveY(it, it.localPosition().y + pt::kStunImgRise, pt::kStunImgSeconds))
      .Insert(0, Tweens::Scale(it, pt::kStunImgScale, pt::kStunImgSeconds))
      .AppendInterval(pt::kStunImgSeconds)
      .AppendCallback([shown] {
        if (shown) Destroy(*shown);
      })
      .SetTarget(&img);
}

// --- mushroom, light, bait ------------------------------------------------------------------------

void PlayerController::GetMushroom(GameObject* particle, Vector3 mushroomPos) {
  PlayEatAnimation();
  PlaySound(AudiosName::SE_SHRINK);
  const Vector3 from = transform().position();
  for (Fish* f : FindObjectsOfType<Fish>()) {
    if (f->IsDead() || !f->IsVisible() || ToInt(f->SizeOfFish()) <= ToInt(_playerSize)) continue;
    if (f->gameObject().name().find("ignore_mushroom") != std::string::npos) continue;
    Ref<Fish> fish = *f;
    const Vector3 to = f->transform().position();
    if (!particle) {
      Invoke(
          [fish] {
            if (fish && !fish->IsDead()) fish->TranformToSmall();
          },
          Vector3::Distance(from, to) / pt::kSporeSpeed + pt::kSporeShrinkWait);
      continue;
    }
    GameObject& spore = Instantiate(*particle, transform().parent());
    spore.transform().SetPosition(mushroomPos);
    spore.SetActive(true);
    Ref<GameObject> shown = spore;
    Tweens::CreateSequence()
        .Append(Tweens::Move(spore.transform(), to, Vector3::Distance(from, to) / pt::kSporeSpeed))
        .AppendInterval(pt::kSporeShrinkWait)
        .AppendCallback([fish] {
          if (fish && !fish->IsDead()) fish->TranformToSmall();
        })
        .AppendInterval(pt::kSporeEndWait)
        .AppendCallback([shown] {
          if (shown) Destroy(*shown);
        })
        .SetTarget(&spore);
  }
}

void PlayerController::GetLight() {
  PlayEatAnimation();
  if (!LightControl) {
    if (LightController* found = GetComponentInChildren<LightController>(true)) LightControl = *found;
  }
  if (LightControl) LightControl->ExpandLight();
}

void PlayerController::GetFishBait() {
  PlayEatAnimation();
  if (!FishBaitSpawn) {
    if (GameManager* manager = GameManager::Instance())
      if (BaitSpawner* found = manager->gameObject().GetComponentInChildren<BaitSpawner>(true)) FishBaitSpawn = found;
  }
  if (FishBaitSpawn) FishBaitSpawn->SpawnABait();
}

// --- hazards ------------------------------------------------------------------------------------------

void PlayerController::GetJellyFishStun() {
  IsStun = true;
  _shoulUpdate = false;
  const Vector3 h = GetMoveInput();
  Transform& t = transform();
  const Vector3 e = t.localEulerAnglesRaw();
  t.SetLocalEulerAngles({e.x, e.y, 0});
  const Vector3 drift = ClampToInnerLimits(t.position() + h * pt::kStingDrift);
  // Tied to the fish: a death ends the drift (and the revive ends the stun).
  Tweens::Move(t, drift, pt::kStingSeconds).SetEase(Ease::OutSine).SetTarget(this).OnComplete([this] {
    _shoulUpdate = true;
    IsStun = false;
  });
}

void PlayerController::GetPufferFishNeedle(bool isMoveToLeft) {
  CustomVibration::Do(EVibrationType::VibrateSuperLight_Peek);
  PlaySound(AudiosName::SE_PUFFER_BOUNCE);
  if (GameManager* manager = GameManager::Instance()) manager->AddScore(pt::kNeedleScore);
  _shoulUpdate = false;

  // Thrown away from the puffer along the heading; without input the fish only pauses.
  Vector3 h = GetMoveInput();
  h.x = std::fabs(h.x);
  const float s = isMoveToLeft ? -1.0f : 1.0f;
  const Vector3 p = transform().position();
  Vector3 lead = ClampToInnerLimits({p.x + s * h.x * pt::kNeedlePush, p.y + s * h.y * pt::kNeedlePush, p.z});
  lead.z = p.z + h.z * pt::kNeedlePush;
  DesiredPlayerPosition = lead;
  Tweens::Move(transform(), lead, pt::kNeedleSeconds).SetEase(Ease::OutSine).SetTarget(this).OnComplete([this] {
    _shoulUpdate = true;
  });
}

void PlayerController::GetCutterFishInk() {
  if (InkObj) {
    InkObj->SetActive(true);
  } else if (GameObject* original = LoadTemplate(kInkTemplate)) {
    GameObject& ink = AttachCopy(*original, transform());
    Transform& i = ink.transform();
    i.SetLocalPosition({0, 0, 0});
    i.SetLocalScale(i.localScale() * GetOffsetScale());
    InkObj = ink;
  }
  PlaySound(AudiosName::SE_INKCLOUD);
  StopRoutine(ReduceSpeed);
  ReduceSpeed = StartRoutine(ResetInkState());
}

Routine PlayerController::ResetInkState() {
  _factorSpeed = pt::kInkFactor;
  co_await Wait(pt::kInkSeconds);
  _factorSpeed = 1;
  if (InkObj) InkObj->SetActive(false);
  ReduceSpeed.Reset();
}

void PlayerController::GetPoision() {
  PlaySound(AudiosName::SE_PLAYER_POISON);
  StopRoutine(_getPoision);
  if (_poisionObj) Tweens::Kill(_poisionObj.get());

  if (_spriteRenderer)
    _spriteRenderer->SetColor({pt::kPoisonTint[0], pt::kPoisonTint[1], pt::kPoisonTint[2], pt::kPoisonTint[3]});

  // The bar rides above the fish and empties over the poison's time.
  if (_poisionObj) {
    if (Transform* holder = _poisionObj->parent()) {
      holder->gameObject().SetActive(true);
      holder->SetPosition(transform().position() + Vector3{0, pt::kPoisonBarRise, 0});
      if (FollowTarget* follow = holder->gameObject().GetComponent<FollowTarget>()) {
        if (!follow->_targetFollow) follow->SetTarget(transform());
        follow->UpdateTarget();
      }
    }
    _poisionObj->SetLocalScale({1, 1, 1});
    Tweens::ScaleX(*_poisionObj, 0.0f, pt::kPoisonSeconds);
  }

  _factorSpeed = pt::kPoisonFactor;
  _getPoision = StartRoutine(PoisionExtract());
}

Routine PlayerController::PoisionExtract() {
  co_await Wait(pt::kPoisonSeconds);
  if (_spriteRenderer) _spriteRenderer->SetColor(_startColor);
  if (_poisionObj && _poisionObj->parent()) _poisionObj->parent()->gameObject().SetActive(false);
  _factorSpeed = 1;
  _getPoision.Reset();
}

}  // namespace murkwell
