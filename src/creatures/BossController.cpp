#include "creatures/BossController.h"

#include <cmath>
#include <string>

#include "core/AudiosName.h"
#include "core/Names.h"
#include "creatures/FishAnimator.h"
#include "creatures/Item.h"
#include "creatures/ItemSupply.h"
#include "creatures/Prey.h"
#include "creatures/StageState.h"
#include "creatures/TailController.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/data/AuthoredChecks.h"
#include "platform/render/SpriteRenderer.h"
#include "services/SoundManager.h"

namespace murkwell {
namespace {

constexpr float kWanderSmoothing = 0.5f;    // share of the step's velocity the boss really covers
constexpr float kShrinkSeconds = 0.39f;
constexpr float kFlashSeconds = 0.05f;      // one red flash: there and back
constexpr float kMarkStartShare = 0.2f;     // the alarm mark pops from this share of its size
constexpr float kMarkGrowSeconds = 0.5f;
constexpr float kMarkHoldSeconds = 0.3f;
constexpr float kEdgeShare = 0.75f;         // of the boss's height: "near" the top or the bottom
constexpr float kMushroomRiseSeconds = 15, kMushroomRiseMin = 15, kMushroomRiseMax = 20;

float SignOf(float value) { return value > 0 ? 1.0f : -1.0f; }

void PlaySound(const char* name) {
  if (auto* sound = SoundManager::Instance()) sound->PlaySound(name, false);
}

GameObject* FindPlayerObject() { return GameObject::FindWithTag(TagName::PLAYER); }

}  // namespace

MURKWELL_REGISTER_COMPONENT(BossController);

// Without these the fight could never be won: no tail to bite, no mines to stun it, no mushrooms.
MURKWELL_REGISTER_AUTHORED_CHECK(BossController, [](const AuthoredObject& o, std::size_t i) {
  if (auto fault = o.RequireRef(i, "Tail", "a boss needs its tail (a TailController)")) return fault;
  if (auto fault = o.RequireRef(i, "SpawnBoom", "a boss needs its mine spawner (a SpawnStarFish)")) return fault;
  return o.RequireRef(i, "MushRoomItem", "a boss needs its mushroom template (an Item)");
});

void BossController::DeclareFields(FieldVisitor& f) {
  Fish::DeclareFields(f);
  f.Field("Type", Type);
  f.Field("TotalLife", TotalLife, Limits::AtLeast(1));
  f.Field("ParticleStun", ParticleStun);
  f.Field("MaxVeloctiy", MaxVeloctiy, Limits::AtLeast(0));
  f.Field("StepVelocity", StepVelocity, Limits::AtLeast(0));
  f.Field("EatArea", EatArea);
  f.Field("MushRoomItem", MushRoomItem);
  f.Field("SpawnBoom", SpawnBoom);
  f.Field("Tail", Tail);
  f.Field("EmotionMark", EmotionMark);
  f.Field("HeathProcess", HeathProcess);
  f.Field("ListDirection", ListDirection);
  f.Field("ListDirection2", ListDirection2);
  f.Field("ShouldGetEat", ShouldGetEat);
}

// --- lifecycle ---------------------------------------------------------------------------------

void BossController::Start() { StartRoutine(StartBoss()); }

Routine BossController::StartBoss() {
  // 1. Lives, the bar hidden, the wander set up, the stun and the mushroom template out of sight.
  TotalLifeRemain = TotalLife;
  if (HeathProcess) StartProcessScale = HeathProcess->localScale().x;
  if (Transform* bar = HealthBar()) StartParrentScale = bar->localScale().x;
  SetHealthBarScale(0);
  Animator = _fishAnimator;
  SetupForFish();
  if (ParticleStun) ParticleStun->SetActive(false);
  if (MushRoomItem) MushRoomItem->gameObject().SetActive(false);
  _timeCount = Random::Range(_rangeTimeChangeDirection.x, _rangeTimeChangeDirection.y);
  co_await EndOfFrame();

  // 2. The body on (the tail switched it off), the first mines, standing for the intro.
  SetBodyCollider(true);
  if (ItemSupply* mines = MineSupply()) {
    mines->ManualSpawnItem();
    mines->ItemQuantityChange.Add([this](int remain) { ItemQuantityChange(remain); }, this);
    _subscribedTo = mines;
  }
  Type = UpdateMoveType::Stand;
  co_await Wait(kIntroSeconds);

  // 3. Off it goes, announced at the edge.
  Type = UpdateMoveType::Normal;
  if (StageState* stage = StageState::Current()) stage->ShowMonsterWarning(transform());
}

void BossController::Update() {
  switch (Type) {
    case UpdateMoveType::Normal: UpdateNormalMove(); break;
    case UpdateMoveType::SeekPlayer: UpdateSeekPlayer(); break;
    case UpdateMoveType::Escape: UpdateEscapse(); break;
    case UpdateMoveType::Stand: break;
  }
}

void BossController::OnDisable() {
  Tweens::Kill(this);
  Unsubscribe();
}

void BossController::OnDestroy() {
  Tweens::Kill(this);
  Unsubscribe();
}

void BossController::Unsubscribe() {
  // The spawner may be gone already; only a live one still holds the handler.
  if (_subscribedTo && MineSupply() == _subscribedTo) _subscribedTo->ItemQuantityChange.RemoveOwner(this);
  _subscribedTo = nullptr;
}

ItemSupply* BossController::MineSupply() const { return dynamic_cast<ItemSupply*>(SpawnBoom.get()); }

// --- movement ----------------------------------------------------------------------------------

void BossController::UpdateNormalMove() {
  const float dt = Time::deltaTime();

  // The wander decision; a boss never puffs up, so nothing holds it back.
  _timeCount -= dt;
  if (_timeCount <= 0) ChooseNewDirection();

  const Vector3 position = transform().position();
  const Vector3 next{position.x + _directionMove.x * dt, position.y + _directionMove.y * dt, position.z};

  // At a horizontal limit it turns back towards the middle and announces itself at the edge.
  StageState* stage = StageState::Current();
  if (next.x < _limitHorizontal.x && _directionMove.x < 0) {
    _directionMove.x = GetDirectionX();
    if (stage) stage->ShowMonsterWarning(transform());
    UpdateRenderer();
  }
  if (next.x > _limitHorizontal.y && _directionMove.x > 0) {
    _directionMove.x = GetDirectionX();
    if (stage) stage->ShowMonsterWarning(transform());
    UpdateRenderer();
  }
  if (next.y < _limitVertical.x && _directionMove.y < 0)
    _directionMove.y = std::min(_limitSpeedMove.y, -_directionMove.y);
  if (next.y > _limitVertical.y && _directionMove.y > 0)
    _directionMove.y = -std::min(_limitSpeedMove.y, _directionMove.y);

  transform().SetPosition(position + (next - position) * kWanderSmoothing);
}

void BossController::UpdateSeekPlayer() {
  GameObject* player = FindPlayerObject();
  if (!player) return;
  const float dt = Time::deltaTime();
  const Vector3 target = player->transform().position();
  const Vector3 position = transform().position();

  // 1. Towards the player.
  Vector2 d{target.x - position.x, target.y - position.y};
  const float length = d.Magnitude();
  d = length < 0.00001f ? Vector2{0, 0} : d * (1.0f / length);

  // 2. Steer the velocity towards full speed along it.
  Velocity = Velocity + (d * MaxVeloctiy - Velocity) * (dt * StepVelocity);

  // 3. Move, unless that lands right on the player.
  const Vector3 next{position.x + Velocity.x * dt, position.y + Velocity.y * dt, position.z};
  const Vector2 gap{next.x - target.x, next.y - target.y};
  if (gap.Magnitude() <= kCloseEnough) return;
  transform().SetPosition(next);

  // 4. Face the way it swims.
  const float side = SignOf(Velocity.x);
  if (side * transform().localScale().x < 0) {
    if (Animator) Animator->RunAnimatonTurn();
    FlipTheFish(side);
  }
}

void BossController::UpdateEscapse() {
  const float dt = Time::deltaTime();
  const Vector3 position = transform().position();
  const Vector3 next{position.x + _directionMove.x * dt, position.y + _directionMove.y * dt, position.z};
  const bool outLeft = next.x < _limitHorizontal.x && _directionMove.x < 0;
  const bool outRight = next.x > _limitHorizontal.y && _directionMove.x > 0;
  if (outLeft || outRight) {
    Type = UpdateMoveType::Stand;
    StartRoutine(Reappear());
  }
  transform().SetPosition(position + (next - position) * kWanderSmoothing);
}

Routine BossController::Reappear() {
  co_await Wait(kReappearSeconds);
  if (StageState* stage = StageState::Current()) stage->ShowMonsterWarning(transform());
  if (Tail) Tail->gameObject().SetActive(true);
  StageState* stage = StageState::Current();
  const float middle = stage ? stage->MiddlePoint : 0;
  _directionMove.x = std::fabs(_directionMove.x) * (transform().position().x > middle ? -1.0f : 1.0f);
  UpdateRenderer();
  Type = UpdateMoveType::Normal;
}

// --- the fight -------------------------------------------------------------------------------

void BossController::TurnBackNow() {
  Log::Info("Boss Loss Tail");
  Type = UpdateMoveType::SeekPlayer;
}

void BossController::GetBomb(Vector3 atPos) {
  if (Type != UpdateMoveType::SeekPlayer) return;
  Log::Info("Boss Get Bomb");
  Type = UpdateMoveType::Stand;
  if (ParticleStun) ParticleStun->SetActive(true);
  if (_reactive) StopRoutine(_reactive);
  _reactive = StartRoutine(Reactive());
  SpawnMushroom(atPos);
}

Routine BossController::Reactive() {
  // 1. The stun window: the bar up, the mouth off.
  SetHealthBarScale(StartParrentScale);
  if (EatArea) EatArea->SetActive(false);
  co_await Wait(kStunSeconds);

  // 2. A paused or ended play keeps it stunned.
  while (true) {
    const StageState* stage = StageState::Current();
    if (stage && stage->IsPlayingGame) break;
    co_await NextFrame();
  }

  // 3. Awake again: it flees the way it faces.
  SetHealthBarScale(0);
  if (EatArea) EatArea->SetActive(true);
  if (ParticleStun) ParticleStun->SetActive(false);
  _directionMove.x = std::fabs(_directionMove.x) * SignOf(transform().localScale().x);
  Type = UpdateMoveType::Escape;
}

std::vector<Vector2> BossController::MushroomDirections() const {
  float height = 0;
  if (_renderer) height = _renderer->bounds().size().y;
  const StageState* stage = StageState::Current();
  const Vector2 limits = stage ? stage->GetLimitVerticalForFish() : Vector2{-1e9f, 1e9f};
  const float y = transform().position().y;
  if (y > limits.y - kEdgeShare * height) {
    // Near the surface: the upward fan turned down.
    std::vector<Vector2> down = ListDirection2;
    for (Vector2& d : down) d.y = -d.y;
    return down;
  }
  if (y < limits.x + kEdgeShare * height) return ListDirection2;
  return ListDirection;
}

void BossController::SpawnMushroom(Vector3 atPos) {
  if (!MushRoomItem) return;
  GameObject& model = MushRoomItem->gameObject();
  const Vector3 scale = model.transform().lossyScale();
  for (const Vector2& d : MushroomDirections()) {
    GameObject& copy = Instantiate(model, transform().parent());
    copy.transform().SetLocalScale(scale);
    copy.transform().SetPosition(atPos);
    copy.SetActive(true);
    Item* item = copy.GetComponent<Item>();
    if (!item) continue;
    Ref<Item> thrown = *item;
    const Vector3 to{atPos.x + kMushroomReach * d.x, atPos.y + kMushroomReach * d.y, atPos.z};
    Tweens::Move(copy.transform(), to, kMushroomThrowSeconds)
        .SetEase(Ease::OutSine)
        .SetTarget(item)
        .OnComplete([thrown] {
          if (thrown) thrown->MoveToTopWithDurationNDistance(kMushroomRiseSeconds, kMushroomRiseSeconds,
                                                             kMushroomRiseMin, kMushroomRiseMax);
        });
  }
}

void BossController::TranformToSmall() {
  // 1. Only a standing boss in a running play loses a life (and never below none).
  const StageState* stage = StageState::Current();
  if (!stage || !stage->IsPlayingGame || Type != UpdateMoveType::Stand || TotalLifeRemain <= 0) return;

  // 2. One life, and the bar's fill follows.
  TotalLifeRemain -= 1;
  if (HeathProcess) {
    Vector3 s = HeathProcess->localScale();
    s.x = static_cast<float>(TotalLifeRemain) / static_cast<float>(TotalLife) * StartProcessScale;
    HeathProcess->SetLocalScale(s);
  }

  // 3. One red flash.
  Tweens::Kill(this);
  if (_renderer) {
    Ref<SpriteRenderer> sprite = _renderer;
    sprite->SetColor(Color::White());
    Tweens::TweenColor([sprite] { return sprite ? sprite->color() : Color::White(); },
                       [sprite](Color c) {
                         if (sprite) sprite->SetColor(c);
                       },
                       Color(1, 0, 0, 1), kFlashSeconds)
        .SetLoops(2, LoopType::Yoyo)
        .SetTarget(this);
  }

  // 4. The last one: beaten.
  if (TotalLifeRemain > 0 || _defeated) return;
  _defeated = true;
  if (Transform* bar = HealthBar()) bar->gameObject().SetActive(false);
  PlaySound(AudiosName::SE_FISHSHRINK);
  Type = UpdateMoveType::Stand;
  _defeat = StartRoutine(TranformToSmallThenRun());
}

void BossController::ItemQuantityChange(int remain) {
  if (remain > 1) return;
  Log::Info("Bomb remain " + std::to_string(remain) + " so spawn new one");
  if (ItemSupply* mines = MineSupply()) mines->ManualSpawnItem();
}

Routine BossController::TranformToSmallThenRun() {
  // The stun is over for good: it must not send the beaten boss fleeing.
  if (_reactive) StopRoutine(_reactive);
  StageState* stage = StageState::Current();
  GameObject* playerObject = FindPlayerObject();
  Prey* player = playerObject ? playerObject->GetComponent<Prey>() : nullptr;
  Ref<GameObject> playerRef = playerObject;

  // 1. Both bodies off, play stopped, the player brought level with the boss.
  if (player) player->SetBodyEnabled(false);
  SetBodyCollider(false);
  if (ParticleStun) ParticleStun->SetActive(false);
  if (stage) stage->IsPlayingGame = false;
  if (player) {
    player->SetShouldUpdate(false);
    Transform& pt = playerObject->transform();
    Tweens::MoveY(pt, transform().position().y, 1).SetEase(Ease::OutSine).SetTarget(playerObject);
    const Vector3 e = pt.localEulerAnglesRaw();
    pt.SetLocalEulerAngles({e.x, e.y, 0});
  }
  co_await Wait(0.5f);

  // 2. The alarm mark pops and goes.
  if (EmotionMark) {
    Ref<GameObject> mark = EmotionMark;
    mark->SetActive(true);
    const Vector3 full = mark->transform().localScale();
    mark->transform().SetLocalScale(full * kMarkStartShare);
    Tweens::CreateSequence()
        .Append(Tweens::Scale(mark->transform(), full, kMarkGrowSeconds))
        .AppendInterval(kMarkHoldSeconds)
        .AppendCallback([mark] {
          if (mark) mark->SetActive(false);
        })
        .SetTarget(this);
  }
  co_await Wait(1);

  // 3. It shrinks.
  Tweens::Scale(transform(), transform().localScale() * SmallScale, kShrinkSeconds).SetTarget(this);
  co_await Wait(1);

  // 4. The ending. The closing moves belong to the player's object, so they outlive the boss
  //    (swallowed, it is destroyed) and the clear always comes.
  if (!player || !playerRef) {
    if (stage) stage->GameClear();
    co_return;
  }
  Transform& pt = playerObject->transform();
  const bool sameSign = (pt.localScale().x > 0) == (transform().localScale().x > 0);
  if (ShouldGetEat) {
    SetSizeOfFish(FishSize::Small);
    SetBodyCollider(true);
    if (sameSign) player->ManualFlip();
    const float away = pt.localScale().x > 0 ? -kSwimOffDistance : kSwimOffDistance;
    Tweens::CreateSequence()
        .Append(Tweens::Move(pt, transform().position(), 0.5f).SetEase(Ease::OutSine))
        .Append(Tweens::LocalMoveX(pt, away, 3.5f).SetRelative().SetEase(Ease::InSine))
        .InsertCallback(1.5f, [] {
          if (StageState* s = StageState::Current()) s->GameClear();
        })
        .SetTarget(playerObject);
  } else {
    const float side = transform().position().x > pt.position().x ? 1.0f : -1.0f;
    _directionMove.x = std::fabs(_directionMove.x) * side;
    UpdateRenderer();
    const float away = _directionMove.x > 0 ? kSwimOffDistance : -kSwimOffDistance;
    Tweens::LocalMoveX(transform(), away, 3).SetRelative().SetEase(Ease::InSine).SetTarget(this);
    if (sameSign) player->ManualFlip();
    Tweens::LocalMoveX(pt, away, 3.5f)
        .SetRelative()
        .SetEase(Ease::InSine)
        .SetTarget(playerObject)
        .OnComplete([] {
          if (StageState* s = StageState::Current()) s->GameClear();
        });
  }
}

// --- helpers -----------------------------------------------------------------------------------

Transform* BossController::HealthBar() const { return HeathProcess ? HeathProcess->parent() : nullptr; }

void BossController::SetHealthBarScale(float scale) {
  if (Transform* bar = HealthBar()) bar->SetLocalScale({scale, scale, scale});
}

void BossController::SetBodyCollider(bool enabled) {
  if (_deadCollider) _deadCollider->SetEnabled(enabled);
}

}  // namespace murkwell
