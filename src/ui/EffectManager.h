#pragma once
// The stage's short-lived visual feedback: score pop-ups that fly to the score label and set it
// when they land, floating texts, a flourish beside the player when a fish is eaten, particle
// bursts, and the blinking warning mark with its arrow at the screen edge for a monster fish.
//
// Made by the GameManager when the stage wakes, as a copy of "Prefaps/EffectManager" under
// itself. The score-text template and the warning mark and arrow come from the HUD on the
// stage's first frame (SetScoreText, SetWarningText). Everything here runs on game time.

#include <string>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace murkwell {

class GameManager;
class Label;
class Picture;
class Transform;

class EffectManager : public ComponentOf<EffectManager> {
 public:
  static constexpr const char* kTypeName = "EffectManager";

  // The HUD's label copied for every pop-up and floating text.
  void SetScoreText(Label* text);
  // The warning mark template and the one arrow shown beside marks; both are hidden here.
  void SetWarningText(Picture* img, GameObject* arrow);

  // One blinking mark at the screen edge for the fish at `target`, with the arrow pointing at it.
  void AddWarningMark(Transform& target);
  // One particle burst at a world position.
  void AddParticleEat(Vector3 atPos);
  void AddParticlePearl(Vector3 atPos);
  // A score pop-up from the world point `from` to the local point `to` of the HUD (the score
  // label's), which writes the score of the moment it was made into the label when it lands;
  // then a flourish for `sizeofFish`.
  void AddEffectScoreFrom(Vector3 from, Vector3 to, int score, FishSize sizeofFish);
  // A text that pops up at `from` and flies to the world point `to`.
  void AddTextEffectTo(Vector3 from, Vector3 to, const std::string& text, float factorScale);
  // A text that pops up at `from`, rises and vanishes.
  void AddTextEffect(Vector3 from, const std::string& text, Color color, float scale);
  // A text that fades in while gliding from `from` to `to`.
  void AddTextEffectFadeTo(Vector3 from, Vector3 to, const std::string& text, Color color, float factorScale);
  // By chance (49 times in 100) a flourish near the player fish.
  void AddRandomEffect(FishSize sizeofFish);

  // The templates as the stage holds them (read by tests and the HUD wiring).
  Label* ScoreTextTemplate() const { return _scoreText.get(); }
  Picture* WarningMarkTemplate() const { return _monsterWaningMark.get(); }
  GameObject* Arrow() const { return ArrowObj.get(); }

  // A copy made under a stage's manager joins it and hears its effect events until destroyed.
  void Awake() override;
  void OnDestroy() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Ref<GameManager> _joined;  // the manager whose events are heard

  // The waiting routine of one mark: blinks, stays, then goes and hides the arrow.
  Routine BlinkMarkThenRemove(Ref<GameObject> mark);
  // Where a score pop-up starts so that it clears those still rising or holding near the same
  // spot: one line above the highest it would print over. Remembers the new one.
  Vector3 StackOverRising(Vector3 at, Label& popUp);

  struct RisingPopUp {
    Ref<Label> label;
    Vector3 start;
    float until = 0;  // game time its rise and hold end
  };
  std::vector<RisingPopUp> _rising;

  std::vector<Ref<GameObject>> _listSmall;
  std::vector<Ref<GameObject>> _listNormal;
  std::vector<Ref<GameObject>> _listBig;
  Ref<Label> _scoreText;
  Ref<Picture> _monsterWaningMark;

 public:
  Ref<GameObject> ArrowObj;

 private:
  Ref<GameObject> _particleEat;
  Ref<GameObject> _particlePearl;
};

}  // namespace murkwell
