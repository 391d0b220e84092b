#pragma once
// What every sea mine does when it goes off, whoever set it off: the explosion copied beside the
// mine, the blast's sound, the camera's shake; and what it does to the player (swallowed into the
// blast, a light pop of vibration, a harder shake). The stage's drifting mines (ItemTrigger) and the
// boss's mines (BossBomb) differ only in what they do to a fish.

namespace murkwell {

class GameObject;
class Prey;
class Transform;

namespace MineBlast {

// A copy of the explosion template (when there is one) beside the mine, at its position, shown.
void Explode(const GameObject* explosionTemplate, const Transform& mine);
void PlaySound();
void ShakeCamera(float duration, float strength);
// The player touched the mine: it dies into the blast, with the explosion, the sound, the pop and
// the shake. The mine itself is left to its owner to spend.
void BlowUpPlayer(Prey& player, const GameObject* explosionTemplate, const Transform& mine);

// The shake when a fish (or the boss) sets a mine off.
constexpr float kFishShakeSeconds = 0.1f, kFishShakeStrength = 0.3f;

}  // namespace MineBlast
}  // namespace murkwell
