// The bot's boss fight (mines on the way are minded by AroundMines, for every heading). A fight goes: bite the tail (coming at it from
// behind, round the boss's head), then with the boss hunting, swim to the far side of a mine so
// the boss's straight chase runs over it, then eat the mushrooms of the stun, and keep clear of
// the boss's mouth the rest of the time.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/Autoplay.h"
#include "creatures/BossBomb.h"
#include "creatures/BossController.h"
#include "creatures/Item.h"
#include "creatures/TailController.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"

namespace murkwell {
namespace {

using Move = BossController::UpdateMoveType;

constexpr float kMouthDanger = 2.6f;    // closer than this to the boss's mouth: get out
constexpr float kLureBeyond = 2.6f;     // how far past a mine the bot waits for the hunter
constexpr float kKeepAway = 6.5f;       // from a boss it has no business with
constexpr float kAroundHead = 3.6f;     // the detour above or below the head on the way to the tail
constexpr float kThreatRadius = 4.5f;   // other bigger fish run from while fighting

Vector2 Flat(Vector3 v) { return {v.x, v.y}; }

Vector2 Unit(Vector2 v) {
  const float m = v.Magnitude();
  return m > 1e-4f ? v * (1.0f / m) : Vector2{0, 0};
}

// Distance from p to the segment a..b.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  float t = len2 > 1e-6f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return (p - (a + ab * t)).Magnitude();
}

bool IsLiveItem(const Item& item, ItemType type) {
  return item.TypeOfItem() == type && !item.IsGet() && !item.gameObject().IsDestroyed() &&
         item.gameObject().activeInHierarchy();
}

Vector2 Inside(GameManager& manager, Vector2 p, float margin) {
  const Vector2 h = manager.LimitHorizontal, v = manager.GetLimitVerticalForFish();
  return {std::clamp(p.x, h.x + margin, h.y - margin), std::clamp(p.y, v.x + margin, v.y - margin)};
}

}  // namespace

void Autoplay::ReadBoss() {
  BossController* boss = sight_.First<BossController>();
  if (!boss) return;  // none on this stage, or swallowed: the last reading stands
  result_.hasBoss = true;
  result_.bossLives = boss->TotalLife;
  result_.bossLivesTaken = boss->TotalLife - boss->TotalLifeRemain;
}

std::optional<Vector2> Autoplay::BossPlan(GameManager& manager, PlayerController& player) {
  BossController* boss = sight_.First<BossController>();
  bossClose_ = false;
  if (!boss) return std::nullopt;
  if (boss->TotalLifeRemain <= 0 || boss->IsDead()) return std::nullopt;

  const Vector2 me = Flat(player.transform().position());
  const Vector2 at = Flat(boss->transform().position());
  const float facing = boss->transform().localScale().x > 0 ? 1.0f : -1.0f;
  const Vector2 mouth = boss->EatArea ? Flat(boss->EatArea->transform().position()) : at + Vector2{1.7f * facing, 0};
  const int mySize = ToInt(player.SizeOfFish());
  bossClose_ = (me - at).Magnitude() < 7.0f;

  // Other bigger fish still bite while the bot fights.
  Vector2 away{};
  float nearestOther = std::numeric_limits<float>::max();
  for (Fish* fish : sight_.All<Fish>()) {
    if (fish == boss || fish->IsDead() || ToInt(fish->SizeOfFish()) <= mySize) continue;
    const Vector2 d = me - Flat(fish->transform().position());
    const float dist = d.Magnitude();
    nearestOther = std::min(nearestOther, dist);
    if (dist < kThreatRadius && dist > 1e-3f) away += d * (1.0f / (dist * dist));
  }
  // A hunter right on it outweighs any plan.
  auto withThreats = [&](Vector2 heading) {
    if (nearestOther < 1.6f && frame_ >= nextDashFrame_) {
      dashAfterSwipe_ = true;
      nextDashFrame_ = frame_ + 90;
    }
    return Unit(Unit(heading) * (nearestOther < 2.2f ? 0.3f : 1.0f) + away * (nearestOther < 2.2f ? 12.0f : 6.0f));
  };
  auto fleeMouth = [&] {
    if ((me - mouth).Magnitude() < 3.0f && frame_ >= nextDashFrame_) {
      dashAfterSwipe_ = true;
      nextDashFrame_ = frame_ + 90;
    }
    return withThreats(Unit(me - mouth) + Unit(me - at) * 0.5f);
  };

  const bool stunned = boss->Type == Move::Stand && boss->ParticleStun && boss->ParticleStun->activeSelf();
  if (debug_) {
    float nearestMine = std::numeric_limits<float>::max();
    for (Item* item : sight_.All<Item>())
      if (IsLiveItem(*item, ItemType::Boom))
        nearestMine = std::min(nearestMine, (Flat(item->transform().position()) - me).Magnitude());
    std::fprintf(stderr,
                 "boss frame %d type %d stunned %d lives %d at %.1f,%.1f mouth %.1f,%.1f me %.1f,%.1f hunter %.1f mine %.1f\n",
                 frame_, static_cast<int>(boss->Type), stunned, boss->TotalLifeRemain, at.x, at.y, mouth.x, mouth.y, me.x,
                 me.y, nearestOther, nearestMine);
  }

  // 1. Stunned: its mouth is off, every mushroom eaten now costs it a life.
  if (stunned) {
    Item* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (Item* item : sight_.All<Item>()) {
      if (!IsLiveItem(*item, ItemType::Mushroom)) continue;
      const float d = (Flat(item->transform().position()) - me).Magnitude();
      if (d < bestDist) {
        bestDist = d;
        best = item;
      }
    }
    if (!best) return std::nullopt;
    Vector2 heading = Unit(Flat(best->transform().position()) - me);
    // Not the tail: a bite now would make a hunter of it, and the mushrooms would cost it nothing.
    if (TailController* tail = boss->Tail.get(); tail && tail->gameObject().activeInHierarchy()) {
      const Vector2 d = me - Flat(tail->transform().position());
      if (d.Magnitude() < 2.5f) heading += Unit(d) * (2.5f - d.Magnitude()) * 1.5f;
    }
    return withThreats(heading);
  }

  // 2. Hunting: get beyond a mine, then run straight on from it, so the chase runs over it.
  if (boss->Type == Move::SeekPlayer) {
    const float toMouth = (me - mouth).Magnitude();
    BossBomb* chosen = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (BossBomb* bomb : sight_.All<BossBomb>()) {
      Item* item = sight::Get<Item>(bomb->gameObject());
      if (!item || !IsLiveItem(*item, ItemType::Boom)) continue;
      const Vector2 m = Flat(bomb->transform().position());
      const Vector2 n = Unit(m - at);
      const Vector2 beyond = m + n * kLureBeyond;
      // Room to run on past it, and a way there that doesn't lead through the boss.
      const Vector2 far = Inside(manager, m + n * (kLureBeyond + 5), 1.0f);
      const float room = (far - m).Magnitude();
      const float cost = (beyond - me).Magnitude() + 3.0f * std::max(0.0f, 4.0f - SegmentDistance(at, me, beyond)) +
                         2.0f * std::max(0.0f, kLureBeyond + 4 - room) + ((m - at).Magnitude() < 2.5f ? 20.0f : 0.0f) +
                         (SegmentDistance(mouth, me, beyond) < 2.2f ? 30.0f : 0.0f);  // past its mouth: no
      if (cost < bestCost) {
        bestCost = cost;
        chosen = bomb;
      }
    }
    if (!chosen) return fleeMouth();
    const Vector2 m = Flat(chosen->transform().position());
    const Vector2 n = Unit(m - at);
    const Vector2 rel = me - m;
    const float along = rel.x * n.x + rel.y * n.y;
    const Vector2 off = rel - n * along;  // how far off the line from the boss through the mine
    Vector2 heading;
    if (along > 0.8f && off.Magnitude() < 1.5f) {
      heading = n - off * 0.6f;  // on the line past the mine: straight on
      // A wall ahead: slide along it towards the open water rather than into the corner.
      const Vector2 ahead = me + n * 2.5f;
      if ((Inside(manager, ahead, 1.0f) - ahead).Magnitude() > 0.3f) {
        const Vector2 middle{manager.MiddlePoint, 0.5f * (manager.GetLimitVerticalForFish().x + manager.GetLimitVerticalForFish().y)};
        Vector2 side{-n.y, n.x};
        if (side.x * (middle.x - me.x) + side.y * (middle.y - me.y) < 0) side = side * -1.0f;
        heading = side + n * 0.2f;
      }
    } else {
      heading = Unit(Inside(manager, m + n * kLureBeyond, 1.0f) - me);
    }
    // Its mouth first (it turns round on the bot at the bite): out of reach, then the plan.
    if (toMouth < 2.8f) heading = Unit(heading) * 0.3f + Unit(me - mouth) * 3.0f;
    else if (toMouth < 3.2f) heading = Unit(heading) + Unit(me - mouth) * 1.5f;
    // Just bitten, it is still coasting away and will swing round: open the gap behind it now.
    const Vector2 toMe = me - at;
    if (toMe.Magnitude() < 4.0f && boss->Velocity.x * toMe.x + boss->Velocity.y * toMe.y < 0)
      heading = Unit(toMe) * 2.0f + Unit(heading) * 0.3f;
    // A dash only away from the mouth: one towards it ends the fight.
    const Vector2 away2 = Unit(me - mouth);
    if (toMouth < 3.6f && frame_ >= nextDashFrame_ && Unit(heading).x * away2.x + Unit(heading).y * away2.y > 0.3f) {
      dashAfterSwipe_ = true;
      nextDashFrame_ = frame_ + 90;
    }
    return withThreats(heading);
  }

  // 3. Wandering with its tail on: bite it, from behind (another hunter close by comes first).
  TailController* tail = boss->Tail.get();
  if (boss->Type == Move::Normal && tail && tail->gameObject().activeInHierarchy() && nearestOther > kThreatRadius) {
    if ((me - mouth).Magnitude() < kMouthDanger) return fleeMouth();
    const float scale = std::fabs(boss->transform().localScale().x);
    const Vector2 bite = Flat(tail->transform().position()) + Vector2{-0.75f * facing * scale, 0};
    const bool inFront = (me.x - at.x) * facing > -0.5f;
    if (inFront) {
      // Round the head: above or below, whichever side the bot is on, then behind.
      const float side = me.y > at.y ? 1.0f : -1.0f;
      const Vector2 detour = Inside(manager, at + Vector2{-2.5f * facing, side * kAroundHead}, 0.8f);
      return withThreats(detour - me);
    }
    return withThreats(bite - me);
  }

  // 4. Escaping, coming back or tailless: keep clear of it.
  if ((me - at).Magnitude() < kKeepAway) return fleeMouth();
  return std::nullopt;
}

}  // namespace murkwell
