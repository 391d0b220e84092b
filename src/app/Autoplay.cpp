#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "creatures/Fish.h"
#include "creatures/FishSafeArea.h"
#include "creatures/Item.h"
#include "creatures/PearlController.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "play/Counter.h"
#include "play/CounterAttackMode.h"
#include "ui/ButtonsController.h"
#include "ui/GameUIManager.h"

namespace murkwell {
namespace {

constexpr int kFinger = 0;
// A new heading about four times a second; presses further apart than the 0.2 s of a double tap.
constexpr int kReplanFrames = 14;
constexpr float kSwipePixels = 60;     // one drag sets the lead point a full three units ahead
constexpr float kThreatRadius = 5.5f;  // bigger fish closer than this are run from
constexpr float kPufferCost = 4.0f;     // a puffer or a cutter fish counts as prey this many times as far away
constexpr float kPanicRadius = 2.2f;   // closer than this: dash away
constexpr float kWallMargin = 1.5f;
constexpr float kItemReach = 6.0f;     // pickups closer than this are worth a detour
constexpr float kPearlReach = 2.0f;
constexpr float kShellRadius = 1.6f;   // an open oyster is kept this far off
constexpr float kMineRadius = 3.0f;    // a sea mine is kept this far off

// A point for the finger to go down on: low in the middle of the screen, where no widget sits.
Vector2 FingerHome() {
  return {static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.42f};
}

// A bonus goal is met by enough at the bell (the 80 % rule) or by all of it before.
bool GoalMet(int eaten, int goal) { return Counter::EnoughWhenTimeIsUp(eaten, goal) || eaten >= goal; }

// A fish that puffs up (and pricks) or squirts ink (and slows the chaser) when something comes
// close: other food first.
bool HardToCatch(const Fish& fish) {
  const FishSafeArea* area = fish.GetComponentInChildren<FishSafeArea>(true);
  return area && area->fishReact != FishSafeArea::Reaction::Run;
}

// Pickups that help (or score): a mine, a jellyfish or a mushroom is left alone.
bool WorthTaking(const Item& item) {
  switch (item.TypeOfItem()) {
    case ItemType::StarFish: case ItemType::Pearl: case ItemType::StunItem: case ItemType::SpeedUp:
    case ItemType::Fury: case ItemType::Shield: case ItemType::Time: case ItemType::ExpandLight:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string AutoplayResult::ToJson() const {
  nlohmann::ordered_json j;
  j["stage"] = stage;
  j["mode"] = mode;
  j["seed"] = seed;
  j["result"] = result;
  j["seconds"] = std::round(seconds * 100) / 100;
  j["score"] = score;
  j["small"] = small;
  j["normal"] = normal;
  j["big"] = big;
  j["starfish"] = starfish;
  j["pearls_white"] = pearlsWhite;
  j["pearls_black"] = pearlsBlack;
  j["continues"] = continues;
  if (goal > 0) {
    j["goal"] = goal;
    j["eaten"] = eaten;
    j["goal_met"] = goalMet;
  }
  if (hasClock) j["clock_left"] = std::round(std::max(0.0, clockLeft) * 100) / 100;
  j["power_ups"] = {{"stun", stunUsed}, {"fury", furyUsed}, {"shield", shieldUsed}};
  return j.dump();
}

Autoplay::Autoplay(int stage, std::string mode, std::uint64_t seed) {
  fromTitle_ = stage == 0;
  result_.stage = stage;
  result_.mode = std::move(mode);
  result_.seed = seed;
}

void Autoplay::Release() {
  if (touch_ != Touch::Up) Input::PushFingerUp(kFinger, fingerAt_);
  touch_ = Touch::Up;
}

void Autoplay::BeginFrame() {
  if (finished_) return;
  ++frame_;
  // A tap pressed last frame lets go now.
  if (tapPending_ >= 0 && frame_ >= tapPending_) {
    Input::PushFingerUp(kFinger, fingerAt_);
    tapPending_ = -1;
    return;
  }
  if (tapPending_ >= 0) return;
  if (fromTitle_ && DriveScreens()) return;

  auto* manager = FindObjectOfType<GameManager>();
  if (!manager) return;  // the stage is still loading
  PlayerController* player = manager->Player();
  if (!player) return;
  if (manager->IsPlayingGame) playSeconds_ += Time::deltaTime();
  if (std::getenv("MURKWELL_BOT_DEBUG") && frame_ % 60 == 0)
    std::fprintf(stderr, "bot frame %d playing %d end %d scale %.2f player %.2f,%.2f\n", frame_, manager->IsPlayingGame,
                 manager->IsGameEnd, Time::timeScale(), player->transform().position().x,
                 player->transform().position().y);

  if (manager->IsGameEnd && !ended_) {
    ended_ = true;
    endedAtFrame_ = frame_;
    GameUIManager* hud = manager->UIManager();
    const bool over = hud && hud->GameOverCanvas && hud->GameOverCanvas->activeInHierarchy();
    cleared_ = !player->IsDead() && !over;  // a clock that ran out leaves the player alive
    Release();
  }
  if (!manager->IsGameEnd && ended_) ended_ = false;  // revived

  if (ended_) {
    GameUIManager* hud = manager->UIManager();
    bool overShown = hud && hud->GameOverCanvas && hud->GameOverCanvas->activeInHierarchy();
    bool clearShown = hud && hud->GameClearCanvas && hud->GameClearCanvas->activeInHierarchy();
    if (clearShown || (cleared_ && frame_ - endedAtFrame_ > 60 * 15)) {
      Finish(manager, "cleared");
    } else if (overShown) {
      bool canContinue = hud->ContinueOffered() && result_.continues == 0;
      if (canContinue && frame_ - lastContinueFrame_ > 120 && TapButton("GameOver", {"Continue"})) {
        lastContinueFrame_ = frame_;
        ++result_.continues;
      } else if (!canContinue && frame_ - lastContinueFrame_ > 120) {
        Finish(manager, "over");
      }
    } else if (!cleared_ && frame_ - endedAtFrame_ > 60 * 20) {
      Finish(manager, "over");
    }
    return;
  }

  if (playSeconds_ > kGiveUpSeconds || frame_ > kGiveUpSeconds * 60 * 2) {
    Finish(manager, "over");
    return;
  }

  // The first stage opens with its tutorial, paused: close it the way a player would (and
  // resume from the pause menu, should it be open).
  if (Time::timeScale() == 0) {
    Release();
    if (frame_ % 30 == 0 && !TapButton("Tutorial", {"Close"})) TapButton("OptionPanel", {"Resume"});
    return;
  }
  if (!manager->IsPlayingGame) {
    Release();
    return;
  }
  Steer(*manager, *player);
  UsePowerUps(*player, nearestThreat_, preyNear_);
}

void Autoplay::UsePowerUps(PlayerController& player, float nearestThreat, int preyNear) {
  auto* buttons = FindObjectOfType<ButtonsController>();
  if (!buttons || frame_ < nextPowerUpFrame_ || player.IsDead() || touch_ != Touch::Up) return;
  const auto shown = [](const Ref<GameObject>& b) { return b && b->activeInHierarchy(); };
  const char* press = nullptr;
  if (nearestThreat < kPanicRadius * 1.5f && shown(buttons->_btnShield) && player.PlayerLive < 2) {
    press = "ButtonShield";
  } else if (nearestThreat < kPanicRadius * 1.5f && shown(buttons->_btnStun)) {
    press = "ButtonStun";
  } else if (preyNear >= 4 && shown(buttons->_btnFurry)) {
    press = "ButtonFury";
  }
  if (!press) return;
  if (!TapButton("PowerButtons", {press})) return;
  nextPowerUpFrame_ = frame_ + 60 * 4;
  if (press[6] == 'S' && press[7] == 'h') ++result_.shieldUsed;
  else if (press[6] == 'S') ++result_.stunUsed;
  else ++result_.furyUsed;
}

// The stage's score and what was eaten, as the result line reports them.
void Autoplay::ReadTallies(GameManager* manager) {
  if (!manager) return;
  result_.score = manager->GetScore();
  result_.small = manager->GetFishNumber(FishSize::Small);
  result_.normal = manager->GetFishNumber(FishSize::Normal);
  result_.big = manager->GetFishNumber(FishSize::Big);
  result_.starfish = manager->GetTotalStarfish();
  result_.pearlsWhite = manager->TotalPearlWhite;
  result_.pearlsBlack = manager->TotalPearlBlack;
}

void Autoplay::ReadGoal(GameManager* manager) {
  GameUIManager* hud = manager ? manager->UIManager() : nullptr;
  if (!hud) return;
  if (Counter* counter = hud->BonusCounter.get(); counter && counter->gameObject().activeSelf()) {
    result_.goal = counter->_totalRequired;
    result_.eaten = counter->_currentEat;
    result_.goalMet = GoalMet(counter->_currentEat, counter->_totalRequired);
    result_.hasClock = true;
    result_.clockLeft = counter->_startTimer;
  }
  if (CounterAttackMode* clock = hud->CounterAttackMode.get()) {
    if (clock->_bonusStageType != Counter::BonusStageType::AttackModeStage) {
      result_.goal = clock->_totalRequired;
      result_.eaten = clock->_currentEat;
      result_.goalMet = GoalMet(clock->_currentEat, clock->_totalRequired);
    }
    result_.hasClock = true;
    result_.clockLeft = clock->GetRemainSecond();
  }
}

Vector2 Autoplay::ChooseDirection(GameManager& manager, PlayerController& player, bool& hunting,
                                  float& preyDistance) {
  Vector3 me = player.transform().position();
  int mySize = ToInt(player.SizeOfFish());
  Vector2 flee{};
  float nearestThreat = std::numeric_limits<float>::max();
  Fish* prey = nullptr;
  float best = std::numeric_limits<float>::max();
  for (Fish* fish : FindObjectsOfType<Fish>()) {
    Vector3 p = fish->transform().position();
    Vector2 d{p.x - me.x, p.y - me.y};
    float dist = d.Magnitude();
    // A bigger fish bites; a puffed-up puffer pricks whatever its size.
    if (ToInt(fish->SizeOfFish()) > mySize || fish->IsOnDefenseState()) {
      if (dist < kThreatRadius && dist > 1e-3f) {
        flee -= d * (1.0f / (dist * dist));
        nearestThreat = std::min(nearestThreat, dist);
      }
    } else if (fish->IsPoistion()) {
      continue;  // it scores nothing and turns the steering around
    } else if (p.x < manager.LimitHorizontal.x || p.x > manager.LimitHorizontal.y) {
      continue;  // out past an edge (a cutter fish backs off through it): out of reach for now
    } else if (float cost = dist * (HardToCatch(*fish) ? kPufferCost : 1.0f); cost < best) {
      best = cost;
      prey = fish;
    }
  }
  // A pickup close by beats a fish further off.
  Vector3 pickup{};
  const GameObject* pickupObject = nullptr;
  bool forItem = false;
  for (Item* item : FindObjectsOfType<Item>()) {
    if (item->IsGet() || !WorthTaking(*item)) continue;
    Vector3 p = item->transform().position();
    float dist = Vector2{p.x - me.x, p.y - me.y}.Magnitude();
    // A pearl sits in a shell that may snap shut: only one within a quick grab.
    const float reach = item->TypeOfItem() == ItemType::Pearl ? kPearlReach : kItemReach;
    if (dist < reach && dist < best) {
      best = dist;
      prey = nullptr;
      pickup = p;
      pickupObject = &item->gameObject();
      forItem = true;
    }
  }
  // An open oyster snaps shut on whatever is inside: keep clear of it until it has closed, unless
  // its pearl is the pickup being fetched.
  for (PearlController* shell : FindObjectsOfType<PearlController>()) {
    if (shell->_shoulOpen || (forItem && shell->_currentItem.get() == pickupObject)) continue;
    Vector3 p = shell->transform().position();
    Vector2 d{p.x - me.x, p.y - me.y};
    float dist = d.Magnitude();
    if (dist < kShellRadius && dist > 1e-3f) {
      flee -= d * (1.0f / (dist * dist));
      nearestThreat = std::min(nearestThreat, dist);
    }
  }
  // A sea mine goes off on touch: steer round it as round a bigger fish, but only close by, so a
  // stage full of mines still leaves room to hunt.
  for (Item* item : FindObjectsOfType<Item>()) {
    if (item->TypeOfItem() != ItemType::Boom || item->IsGet()) continue;
    Vector3 p = item->transform().position();
    Vector2 d{p.x - me.x, p.y - me.y};
    float dist = d.Magnitude();
    if (dist < kMineRadius && dist > 1e-3f) {
      flee -= d * (1.0f / (dist * dist));
      nearestThreat = std::min(nearestThreat, dist);
    }
  }
  // Stay off the walls: they corner a fleeing fish.
  Vector2 h = manager.LimitHorizontal, v = manager.GetLimitVerticalForFish();
  Vector2 wall{};
  if (me.x - h.x < kWallMargin) wall.x += 1;
  if (h.y - me.x < kWallMargin) wall.x -= 1;
  if (me.y - v.x < kWallMargin) wall.y += 1;
  if (v.y - me.y < kWallMargin) wall.y -= 1;

  hunting = false;
  preyDistance = prey ? (Vector2{prey->transform().position().x - me.x, prey->transform().position().y - me.y}).Magnitude()
                      : best;
  nearestThreat_ = nearestThreat;
  preyNear_ = 0;
  for (Fish* fish : FindObjectsOfType<Fish>()) {
    Vector3 p = fish->transform().position();
    if (ToInt(fish->SizeOfFish()) <= mySize && Vector2{p.x - me.x, p.y - me.y}.Magnitude() < 6) ++preyNear_;
  }
  if (flee.SqrMagnitude() > 0.02f) {
    if (nearestThreat < kPanicRadius && frame_ >= nextDashFrame_) {
      Input::PushKey(Key::Space, true);
      Input::PushKey(Key::Space, false);
      nextDashFrame_ = frame_ + 90;
    }
    return (flee.Normalized() + wall * 0.7f).Normalized();
  }
  if (prey || forItem) {
    hunting = prey != nullptr;
    Vector3 p = prey ? prey->transform().position() : pickup;
    return (Vector2{p.x - me.x, p.y - me.y}.Normalized() + wall * 0.3f).Normalized();
  }
  // Nothing in sight: cruise towards the middle of the stage.
  Vector2 centre{manager.MiddlePoint, (v.x + v.y) * 0.5f};
  Vector2 d = centre - Vector2{me.x, me.y};
  return d.SqrMagnitude() > 1 ? d.Normalized() : Vector2{1, 0};
}

void Autoplay::Steer(GameManager& manager, PlayerController& player) {
  switch (touch_) {
    case Touch::Up: {
      if (--replanIn_ > 0) return;
      bool hunting = false;
      float preyDistance = 0;
      Vector2 dir = ChooseDirection(manager, player, hunting, preyDistance);
      if (player._factorSpeed < 0) dir = dir * -1.0f;  // poisoned: the controls are reversed
      fingerAt_ = FingerHome();
      fingerTarget_ = fingerAt_ + dir * kSwipePixels;
      Input::PushFingerDown(kFinger, fingerAt_);
      // Prey within reach and the ability charged: make this press the first of a double tap.
      bool suck = hunting && preyDistance < 2.5f && frame_ >= nextSuckFrame_ &&
                  player.CountAbilityTime >= player.AbilityTime;
      touch_ = suck ? Touch::SuckLift : Touch::Pressing;
      if (suck) nextSuckFrame_ = frame_ + 120;
      return;
    }
    case Touch::SuckLift:
      Input::PushFingerUp(kFinger, fingerAt_);
      touch_ = Touch::SuckPress;
      return;
    case Touch::SuckPress:
      Input::PushFingerDown(kFinger, fingerAt_);  // the second tap, inside 0.2 s
      touch_ = Touch::Pressing;
      return;
    case Touch::Pressing:
      // One drag sets the lead point ahead in the chosen direction; then the finger holds still.
      fingerAt_ = fingerTarget_;
      Input::PushFingerMove(kFinger, fingerAt_);
      touch_ = Touch::Steering;
      replanIn_ = kReplanFrames;
      return;
    case Touch::Steering:
      if (--replanIn_ <= 0) {
        Release();
        replanIn_ = 1;
      }
      return;
  }
}

bool Autoplay::TapButton(const char* canvasPart, std::initializer_list<const char*> names) {
  Camera* ui = Camera::ui();
  if (!ui) return false;
  for (Button* button : FindObjectsOfType<Button>()) {
    GameObject* at = &button->gameObject();
    if (!at->activeInHierarchy()) continue;  // a button still hidden can't be touched
    bool inCanvas = false;
    for (GameObject* o = at; o; o = o->parent())
      if (o->name().find(canvasPart) != std::string::npos) inCanvas = true;
    if (!inCanvas) continue;
    bool named = false;
    for (const char* n : names)
      if (at->name().find(n) != std::string::npos) named = true;
    if (!named) continue;
    Vector3 s = ui->WorldToScreenPoint(button->transform().position());
    fingerAt_ = {s.x, s.y};
    Input::PushFingerDown(kFinger, fingerAt_);
    tapPending_ = frame_ + 2;
    touch_ = Touch::Up;
    return true;
  }
  return false;
}

void Autoplay::Conclude() {
  if (!finished_) Finish(FindObjectOfType<GameManager>(), "over");
}

void Autoplay::Finish(GameManager* manager, const char* result) {
  if (fromTitle_ && runStep_ != RunStep::Done) {
    StageEnded(manager, result);
    return;
  }
  Release();
  finished_ = true;
  result_.result = result;
  result_.seconds = playSeconds_;
  ReadGoal(manager);
  ReadTallies(manager);
  Engine::Current().quitRequested = true;
}

}  // namespace murkwell
