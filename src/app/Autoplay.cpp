#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "creatures/BossController.h"
#include "creatures/Fish.h"
#include "creatures/FishEatArea.h"
#include "creatures/FishSafeArea.h"
#include "creatures/Item.h"
#include "core/CommonDefine.h"
#include "creatures/PearlController.h"
#include "creatures/JellyFish.h"
#include "creatures/MermaidMove.h"
#include "creatures/PelicanController.h"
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
constexpr float kClockItemCost = 0.6f;   // a time item counts as food this much nearer...
constexpr float kClockItemReach = 7.0f;  // ...when it is on screen, more or less
constexpr float kPanicRadius = 2.2f;   // closer than this: dash away
constexpr float kWallMargin = 1.5f;
constexpr float kItemReach = 6.0f;     // pickups closer than this are worth a detour
constexpr float kPearlReach = 2.0f;
constexpr float kShellRadius = 1.6f;   // an open oyster is kept this far off
constexpr float kMonsterReach = 3.5f;  // a monster's mouth sits far ahead of its middle: run sooner
constexpr float kStingRadius = 2.6f;   // jellyfish closer than this are steered around
constexpr float kPouchRadius = 3.5f;   // a diving pelican's pouch
constexpr float kPelicanWatch = 7.0f;  // a pelican this close sideways keeps the bot off the surface
constexpr float kSurfaceKeepOff = 2.5f;
constexpr float kLeapDepth = 0.8f;      // how far under an item above the water the bot waits to leap
constexpr float kLeapSideways = 1.2f;   // and how close beside it
constexpr float kMermaidPearlReach = 14.0f;  // mermaid's pearls closer than this are worth the swim
constexpr float kBossDragPixels = 2.5f;  // finger travel per frame while fighting a boss
constexpr float kMineLook = 4.0f;      // sea mines this close bend the heading (AroundMines)
constexpr float kMineBerth = 2.4f;     // swimming free, a sea mine is kept this far off
constexpr float kShrinkReach = 9.0f;   // a mushroom is worth it with a bigger fish this close

// A point for the finger to go down on: low in the middle of the screen, where no widget sits.
Vector2 FingerHome() {
  return {static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.42f};
}

// A bonus goal is met by enough at the bell (the 80 % rule) or by all of it before.
bool GoalMet(int eaten, int goal) { return Counter::EnoughWhenTimeIsUp(eaten, goal) || eaten >= goal; }

// A fish that puffs up (and pricks) or squirts ink (and slows the chaser) when something comes
// close: other food first.
bool HardToCatch(const Fish& fish) {
  const FishSafeArea* area = sight::GetInChildren<FishSafeArea>(fish.gameObject(), true);
  return area && area->fishReact != FishSafeArea::Reaction::Run;
}

// Pickups that help (or score): a mine (steered round in AroundMines), a jellyfish or a mushroom
// is left alone.
bool WorthTaking(const Item& item) {
  switch (item.TypeOfItem()) {
    case ItemType::StarFish: case ItemType::Pearl: case ItemType::StunItem: case ItemType::SpeedUp:
    case ItemType::Fury: case ItemType::Shield: case ItemType::Time: case ItemType::ExpandLight:
      return true;
    default:
      return false;
  }
}

// A live fish among `fishes` bigger than a player of `mySize` within `reach` of `me`.
bool BiggerFishWithin(const std::vector<Fish*>& fishes, Vector3 me, int mySize, float reach) {
  for (Fish* fish : fishes) {
    if (fish->IsDead() || ToInt(fish->SizeOfFish()) <= mySize) continue;
    Vector3 p = fish->transform().position();
    if (Vector2{p.x - me.x, p.y - me.y}.Magnitude() < reach) return true;
  }
  return false;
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
  j["deaths"] = deaths;
  if (grewNormal >= 0) j["grew_normal"] = std::round(grewNormal * 100) / 100;
  if (grewBig >= 0) j["grew_big"] = std::round(grewBig * 100) / 100;
  if (goal > 0) {
    j["goal"] = goal;
    j["eaten"] = eaten;
    j["goal_met"] = goalMet;
  }
  if (hasClock) j["clock_left"] = std::round(std::max(0.0, clockLeft) * 100) / 100;
  j["power_ups"] = {{"stun", stunUsed}, {"fury", furyUsed}, {"shield", shieldUsed}};
  if (hasBoss) {
    j["boss_lives"] = bossLives;
    j["boss_lives_taken"] = bossLivesTaken;
  }
  return j.dump();
}

Autoplay::Autoplay(int stage, std::string mode, std::uint64_t seed)
    : debug_(std::getenv("MURKWELL_BOT_DEBUG") != nullptr) {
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

  auto* manager = sight_.First<GameManager>();
  if (!manager) return;  // the stage is still loading
  PlayerController* player = manager->Player();
  if (!player) return;
  if (manager->IsPlayingGame) playSeconds_ += Time::deltaTime();
  // When it grew and how often it died, for the difficulty report.
  const FishSize size = player->SizeOfFish();
  if (size >= FishSize::Normal && result_.grewNormal < 0) result_.grewNormal = playSeconds_;
  if (size >= FishSize::Big && result_.grewBig < 0) result_.grewBig = playSeconds_;
  if (player->IsDead() && !wasDead_) {
    ++result_.deaths;
    if (debug_) {
      const Vector3 me = player->transform().position();
      for (Fish* fish : sight_.All<Fish>()) {
        const Vector3 p = fish->transform().position();
        const float d = std::hypot(p.x - me.x, p.y - me.y);
        if (static_cast<const void*>(fish) != static_cast<const void*>(player) && d < 4.0f)
          std::fprintf(stderr, "bot death frame %d near %s size %d at %.1f\n", frame_, fish->gameObject().name().c_str(),
                       ToInt(fish->SizeOfFish()), d);
      }
    }
  }
  wasDead_ = player->IsDead();
  ReadBoss();
  if (debug_ && frame_ % 60 == 0)
    std::fprintf(stderr, "bot frame %d playing %d end %d scale %.2f player %.2f,%.2f\n", frame_, manager->IsPlayingGame,
                 manager->IsGameEnd, Time::timeScale(), player->transform().position().x,
                 player->transform().position().y);

  if (manager->IsGameEnd && !ended_) {
    ended_ = true;
    endedAtFrame_ = frame_;
    GameUIManager* hud = manager->UIManager();
    const bool over = hud && hud->GameOverCanvas && hud->GameOverCanvas->activeInHierarchy();
    cleared_ = !player->IsDead() && !over;  // a clock that ran out leaves the player alive
    // The goal and the clock as the play ended, before the clear screen carries the clock on.
    ReadGoal(manager);
    Release();
  }
  if (!manager->IsGameEnd && ended_) ended_ = false;  // revived

  if (ended_) {
    GameUIManager* hud = manager->UIManager();
    bool overShown = hud && hud->GameOverCanvas && hud->GameOverCanvas->activeInHierarchy();
    bool clearShown = hud && hud->GameClearCanvas && hud->GameClearCanvas->activeInHierarchy();
    // The mermaid's show: her pearls are worth a short swim until the clear screen opens.
    if (cleared_ && !clearShown && !overShown && ChasePearls(*manager, *player)) return;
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
  // The buttons are looked for only when one could be pressed (the look-up changes nothing).
  if (frame_ < nextPowerUpFrame_ || player.IsDead() || touch_ != Touch::Up) return;
  auto* buttons = sight_.First<ButtonsController>();
  if (!buttons) return;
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
  result_.goal = result_.eaten = 0;
  result_.goalMet = result_.hasClock = false;
  result_.clockLeft = 0;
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

bool Autoplay::ChasePearls(GameManager& manager, PlayerController& player) {
  bool mermaid = false;
  for (MermaidMove* m : sight_.All<MermaidMove>()) mermaid |= m->_shouldUpdate;
  if (!mermaid && !pearlMode_) return false;
  const Vector3 me = player.transform().position();
  float best = kMermaidPearlReach;
  pearlMode_ = false;
  for (Item* item : sight_.All<Item>()) {
    if (item->TypeOfItem() != ItemType::Pearl || item->IsGet()) continue;
    const Vector3 p = item->transform().position();
    const float dist = Vector2{p.x - me.x, p.y - me.y}.Magnitude();
    if (dist < best) {
      best = dist;
      pearlAt_ = {p.x, p.y};
      pearlMode_ = true;
    }
  }
  if (!pearlMode_) {
    Release();
    return mermaid;
  }
  Steer(manager, player);
  return true;
}

Vector2 Autoplay::ChooseDirection(GameManager& manager, PlayerController& player, bool& hunting,
                                  float& preyDistance) {
  fleeing_ = walls_ = {};
  if (pearlMode_) {
    hunting = false;
    preyDistance = 1e9f;
    const Vector3 me = player.transform().position();
    const Vector2 d = pearlAt_ - Vector2{me.x, me.y};
    return d.SqrMagnitude() > 1e-4f ? d.Normalized() : Vector2{1, 0};
  }
  Vector3 me = player.transform().position();
  const Vector2 v = manager.GetLimitVerticalForFish();
  int mySize = ToInt(player.SizeOfFish());
  Vector2 flee{};
  float nearestThreat = std::numeric_limits<float>::max();
  Fish* prey = nullptr;
  float best = std::numeric_limits<float>::max();
  for (Fish* fish : sight_.All<Fish>()) {
    Vector3 p = fish->transform().position();
    Vector2 d{p.x - me.x, p.y - me.y};
    float dist = d.Magnitude();
    // A bigger fish bites; a puffed-up puffer pricks whatever its size.
    if (ToInt(fish->SizeOfFish()) > mySize || fish->IsOnDefenseState()) {
      // A monster is long and its mouth far forward: it counts as closer than its middle.
      const float reach = fish->SizeOfFish() == FishSize::Monster ? kMonsterReach : 0.0f;
      const float near = std::max(0.3f, dist - reach);
      if (near < kThreatRadius && dist > 1e-3f) {
        flee -= d * (1.0f / (dist * near));
        nearestThreat = std::min(nearestThreat, near);
      }
    } else if (fish->IsPoistion()) {
      continue;  // it scores nothing and turns the steering around
    } else if (p.x < manager.LimitHorizontal.x || p.x > manager.LimitHorizontal.y) {
      continue;  // out past an edge (a cutter fish backs off through it): out of reach for now
    } else if (sight::Get<PelicanController>(fish->gameObject())) {
      continue;  // above the water, out of reach
    } else if (float cost = dist * (HardToCatch(*fish) ? kPufferCost : 1.0f); cost < best) {
      best = cost;
      prey = fish;
    }
  }
  // A pickup close by beats a fish further off. Where star fish are the goal, any star fish in
  // the water is worth the trip, and one beats a fish twice as close.
  const std::optional<Counter::BonusRow> bonus = Counter::BonusStage(CommonDefine::GetCurrentStage());
  const bool starGoal = bonus && bonus->counted == Counter::BonusStageType::EataStarFish;
  Vector3 pickup{};
  const GameObject* pickupObject = nullptr;
  bool forItem = false;
  const bool preyInSight = prey != nullptr;
  bool leapForItem = false;
  const float surface = manager.Waterlimit ? manager.Waterlimit->position().y : v.y;
  // Whether a bigger fish is near enough for a mushroom: the same for every mushroom, so asked once.
  int biggerNear = -1;
  const auto biggerFishNear = [&] {
    if (biggerNear < 0) biggerNear = BiggerFishWithin(sight_.All<Fish>(), me, mySize, kShrinkReach) ? 1 : 0;
    return biggerNear == 1;
  };
  bool pelicanOverhead = false;  // no leaping into a pelican's pass
  for (PelicanController* pelican : sight_.All<PelicanController>())
    if (std::fabs(pelican->transform().position().x - me.x) < kPelicanWatch) pelicanOverhead = true;
  for (Item* item : sight_.All<Item>()) {
    if (item->IsGet()) continue;
    Vector3 p = item->transform().position();
    const bool goal = starGoal && item->TypeOfItem() == ItemType::StarFish;
    // A mushroom shrinks the bigger fish in view: worth it only with one close by.
    if (!goal && (item->TypeOfItem() == ItemType::Mushroom ? !biggerFishNear() : !WorthTaking(*item)))
      continue;
    // Above the surface only a leap reaches it: swim under it first, then dash up.
    const bool inAir = p.y > surface;
    if (inAir && (!player.ShouldDashOverWater || pelicanOverhead || nearestThreat < kThreatRadius)) continue;
    const Vector3 under{p.x, v.y - kLeapDepth, p.z};
    if (inAir && (std::fabs(p.x - me.x) > kLeapSideways || me.y < v.y - kLeapDepth * 2)) p = under;
    // Star fish on a star-fish bonus stage count double. A pearl sits in a shell that may snap
    // shut: only one within a quick grab. With no prey in sight any pickup is worth the swim.
    float dist = Vector2{p.x - me.x, p.y - me.y}.Magnitude() * (goal ? 0.5f : 1.0f);
    const float reach = goal                                    ? std::numeric_limits<float>::max()
                        : item->TypeOfItem() == ItemType::Pearl ? kPearlReach
                        : preyInSight                           ? kItemReach
                                                                : std::numeric_limits<float>::max();
    if (dist < reach && dist < best) {
      best = dist;
      prey = nullptr;
      pickup = p;
      pickupObject = &item->gameObject();
      forItem = true;
      leapForItem = inAir && p.y > surface;
    }
  }
  // An open oyster snaps shut on whatever is inside: keep clear of it until it has closed, unless
  // its pearl is the pickup being fetched.
  for (PearlController* shell : sight_.All<PearlController>()) {
    if (shell->_shoulOpen || (forItem && shell->_currentItem.get() == pickupObject)) continue;
    Vector3 p = shell->transform().position();
    Vector2 d{p.x - me.x, p.y - me.y};
    float dist = d.Magnitude();
    if (dist < kShellRadius && dist > 1e-3f) {
      flee -= d * (1.0f / (dist * dist));
      nearestThreat = std::min(nearestThreat, dist);
    }
  }
  // Jellyfish sting and a diving pelican's pouch bites: both are steered around like a threat.
  for (JellyFish* jelly : sight_.All<JellyFish>()) {
    Vector3 p = jelly->transform().position();
    Vector2 d{p.x - me.x, p.y - me.y};
    float dist = d.Magnitude();
    if (dist < kStingRadius && dist > 1e-3f) flee -= d * (0.6f / (dist * dist));
  }
  // Against the clock a time item is worth chasing like food: it is three more seconds.
  Vector3 clockItem{};
  bool goForClock = false;
  if (result_.mode == "timeattack") {
    for (Item* item : sight_.All<Item>()) {
      if (item->IsGet() || item->TypeOfItem() != ItemType::Time) continue;
      Vector3 p = item->transform().position();
      const float dist = (Vector2{p.x - me.x, p.y - me.y}).Magnitude();
      if (float cost = dist * kClockItemCost; dist < kClockItemReach && cost < best) {
        best = cost;
        prey = nullptr;
        clockItem = p;
        goForClock = true;
        forItem = false;
      }
    }
  }
  Vector2 h = manager.LimitHorizontal;
  bool pelicanNear = false;
  for (PelicanController* pelican : sight_.All<PelicanController>()) {
    Vector3 p = pelican->transform().position();
    if (std::fabs(p.x - me.x) < kPelicanWatch) pelicanNear = true;
    if (!pelican->IsDiving() || !pelican->EatArea) continue;
    if (ToInt(player.SizeOfFish()) >= ToInt(FishSize::Big)) continue;  // too big for its pouch
    Vector3 pouch = pelican->EatArea->transform().position();
    Vector2 d{pouch.x - me.x, pouch.y - me.y};
    float dist = d.Magnitude();
    if (dist < kPouchRadius && dist > 1e-3f) {
      flee -= d * (1.0f / (dist * dist));
      nearestThreat = std::min(nearestThreat, dist);
    }
  }

  // Stay off the walls: they corner a fleeing fish.
  Vector2 wall{};
  if (me.x - h.x < kWallMargin) wall.x += 1;
  if (h.y - me.x < kWallMargin) wall.x -= 1;
  if (me.y - v.x < kWallMargin) wall.y += 1;
  if (v.y - me.y < kWallMargin) wall.y -= 1;
  if (pelicanNear && v.y - me.y < kSurfaceKeepOff && ToInt(player.SizeOfFish()) < ToInt(FishSize::Big)) wall.y -= 1;

  hunting = false;
  preyDistance = prey ? (Vector2{prey->transform().position().x - me.x, prey->transform().position().y - me.y}).Magnitude()
                      : best;
  nearestThreat_ = nearestThreat;
  preyNear_ = 0;
  for (Fish* fish : sight_.All<Fish>()) {
    Vector3 p = fish->transform().position();
    if (ToInt(fish->SizeOfFish()) <= mySize && Vector2{p.x - me.x, p.y - me.y}.Magnitude() < 6) ++preyNear_;
  }
  fleeing_ = flee;  // what it runs from besides mines, and the walls: AroundMines weighs a mine with them
  walls_ = wall;
  if (flee.SqrMagnitude() > 0.02f) {
    // In a boss fight the fight's plan picks the way, and dashes along it.
    if (nearestThreat < kPanicRadius && frame_ >= nextDashFrame_ && !sight_.First<BossController>()) {
      Input::PushKey(Key::Space, true);
      Input::PushKey(Key::Space, false);
      nextDashFrame_ = frame_ + 90;
    }
    return (flee.Normalized() + wall * 0.7f).Normalized();
  }
  if (goForClock) return (Vector2{clockItem.x - me.x, clockItem.y - me.y}.Normalized() + wall * 0.3f).Normalized();
  if (forItem && leapForItem && frame_ >= nextDashFrame_) {
    dashAfterSwipe_ = true;  // right under it: the next swipe points up and the dash leaps
    nextDashFrame_ = frame_ + 90;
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

// The one place the bot minds sea mines: whatever chose the heading (the hunt, a flight, a pickup,
// the boss fight's plan), it is bent here, so nothing dashes at a mine either. A mine ahead in the
// way is passed on the side it is not on, and one too close pushes the fish straight away. Swimming
// free the fish keeps a wide berth: inside it, it runs from the mines (and whatever else it was
// running from) rather than after prey. A boss fight's plan leads the boss over a mine and passes
// close by one, so there only a mine about to touch pushes.
Vector2 Autoplay::AroundMines(PlayerController& player, Vector2 heading, bool wideBerth, bool& kept) const {
  const Vector3 at = player.transform().position();
  const Vector2 me{at.x, at.y};
  kept = false;
  if (wideBerth) {
    // Inside the berth the fish runs: from the mines and from whatever else it was running from.
    Vector2 away = fleeing_;
    for (Item* item : sight_.All<Item>()) {
      if (item->TypeOfItem() != ItemType::Boom || item->IsGet()) continue;
      const Vector3 p = item->transform().position();
      const Vector2 d{p.x - me.x, p.y - me.y};
      const float dist = d.Magnitude();
      if (dist < kMineBerth && dist > 1e-3f) {
        away -= d * (1.0f / (dist * dist));
        kept = true;
      }
    }
    if (kept && away.SqrMagnitude() > 0.02f) heading = (away.Normalized() + walls_ * 0.7f).Normalized();
    else kept = false;
  }
  if (heading.SqrMagnitude() < 1e-6f) return heading;
  const Vector2 h = heading.Normalized();
  const float body = 0.45f + 0.25f * static_cast<float>(ToInt(player.SizeOfFish()));  // the fish grows
  Vector2 push{};
  for (Item* item : sight_.All<Item>()) {
    if (item->TypeOfItem() != ItemType::Boom || item->IsGet() || item->gameObject().IsDestroyed() ||
        !item->gameObject().activeInHierarchy())
      continue;
    const Vector3 p = item->transform().position();
    const Vector2 d{p.x - me.x, p.y - me.y};
    const float dist = d.Magnitude();
    if (dist > kMineLook || dist < 1e-3f) continue;
    const float ahead = d.x * h.x + d.y * h.y;  // how far along the heading
    const float lateral = d.x * -h.y + d.y * h.x;
    if (dist < body + 1.0f) push -= d * ((body + 1.4f - dist) * 3.0f / dist);  // about to touch
    if (ahead > 0 && std::fabs(lateral) < body + 1.0f) {
      const float side = lateral > 0 ? -1.0f : 1.0f;  // in the way: step to the side it is not on
      push += Vector2{-h.y, h.x} * (side * (body + 1.1f - std::fabs(lateral)) * (kMineLook - ahead) * 0.8f);
    }
  }
  const Vector2 bent = h + push;
  return bent.SqrMagnitude() > 1e-6f ? bent.Normalized() : Vector2{0, 0};
}

void Autoplay::Steer(GameManager& manager, PlayerController& player) {
  switch (touch_) {
    case Touch::Up: {
      if (--replanIn_ > 0) return;
      bool hunting = false;
      float preyDistance = 0;
      // A leap the free swim asks for (dash up at an item above the water) is kept back until it is
      // known that no boss fight takes the heading over: it would fire along the fight's heading.
      const int dashFrameBefore = nextDashFrame_;
      Vector2 dir = ChooseDirection(manager, player, hunting, preyDistance);
      const bool leap = dashAfterSwipe_;
      dashAfterSwipe_ = false;
      const int leapDashFrame = nextDashFrame_;
      if (leap) nextDashFrame_ = dashFrameBefore;
      bossDrag_ = {};
      const std::optional<Vector2> fight = BossPlan(manager, player);
      if (fight) {
        dir = *fight;
        hunting = false;
      } else if (leap) {
        dashAfterSwipe_ = true;
        nextDashFrame_ = leapDashFrame;
      }
      bool keptOff = false;
      dir = AroundMines(player, dir, !fight && !pearlMode_, keptOff);
      if (keptOff) {
        hunting = false;  // backing off a mine, not biting
        if (leap && !fight) {
          dashAfterSwipe_ = false;  // and no leap through it
          nextDashFrame_ = dashFrameBefore;
        }
      }
      if (player._factorSpeed < 0) dir = dir * -1.0f;  // poisoned: the controls are reversed
      if (result_.hasBoss) bossDrag_ = dir;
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
      if (dashAfterSwipe_) {
        Input::PushKey(Key::Space, true);
        Input::PushKey(Key::Space, false);
        dashAfterSwipe_ = false;
      }
      touch_ = Touch::Steering;
      replanIn_ = bossClose_ ? kReplanFrames / 3 : kReplanFrames;
      return;
    case Touch::Steering:
      // In a boss fight the finger keeps going, so the lead point stays ahead and the fish at
      // full speed.
      if (bossDrag_.SqrMagnitude() > 0) {
        fingerAt_ = fingerAt_ + bossDrag_ * kBossDragPixels;
        Input::PushFingerMove(kFinger, fingerAt_);
      }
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
  for (Button* button : sight_.All<Button>()) {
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
  if (!finished_) Finish(sight_.First<GameManager>(), "over");
}

void Autoplay::Finish(GameManager* manager, const char* result) {
  if (!ended_) ReadGoal(manager);  // the bot gave up, or the run was stopped, mid-play
  if (fromTitle_ && runStep_ != RunStep::Done) {
    StageEnded(manager, result);
    return;
  }
  Release();
  finished_ = true;
  result_.result = result;
  result_.seconds = playSeconds_;
  ReadTallies(manager);
  Engine::Current().quitRequested = true;
}

}  // namespace murkwell
