#pragma once
// The stage-clear screen of the game scene. When its canvas first shows it stores the progress at
// once (the unlocked stage of the mode, the food bank), then spells its title out letter by
// letter, bursts the letters into pearls and bubbles, chomps through the tally of what was eaten
// (small, normal and big fish, white and black pearls, star fish), counts that tally into the
// food bank on screen, shows the rank title (or, in time attack, the clock left) and offers the
// next stage and a way back. After a stage whose number is a multiple of 3 it may ask for a
// rating ("Prefaps/UI/RateUs").
//
// Tally. Every time_step seconds one step drains the first kind still above 0, in the order
// small, normal, big, white pearls, black pearls, star fish. A kind's step is its factor rounded
// half to even; the factors are max(count x time_step, 1) for the three fish kinds, and pearls and
// star fish drain with the big-fish step.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace murkwell {

class Grid;
class Label;

class GameClearUI : public ComponentOf<GameClearUI> {
 public:
  static constexpr const char* kTypeName = "GameClearUI";

  // --- fields (scene data) ------------------------------------------------------------------
  Ref<Label> LblQuantityFish1, LblQuantityFish2, LblQuantityFish3;  // small, normal, big
  Ref<Label> LblStarFish, LabelPearlWhite, LabelPearlBlack;
  Ref<Label> LblFoodBank;        // "Food Bank: {0}"
  Ref<Label> LblCurrentRanking;  // the rank title, or the time-attack clock
  float time_step = 0.05f;       // seconds between tally steps
  Ref<Grid> GridFish;
  Ref<GameObject> _imgChop;             // the chomp picture's template (hidden)
  Ref<GameObject> _gameClearUI;         // the panel with the labels and buttons
  Ref<GameObject> _parrentListEffect;   // parent of the title letters
  Ref<GameObject> _particlePeal, _particleBubble, _endingPoolParticle;  // burst templates (hidden)
  std::vector<Ref<GameObject>> _listFishEnding;  // holders of the copied hub portraits
  Ref<GameObject> _normalContent, _clearContent;  // the usual panel; the all-cleared panel
  bool CanTouch = true;

  // --- the tally, readable by tests ----------------------------------------------------------
  enum Kind { Small = 0, Normal, Big, PearlWhite, PearlBlack, StarFish, kKinds };
  int Remaining(Kind kind) const { return _count[kind]; }
  int FoodBankShown() const { return _foodBank; }
  bool Tallying() const { return _shouldUpdate; }
  // The step a kind drains by (its factor rounded half to even).
  int StepSize(Kind kind) const;

  // --- handlers -----------------------------------------------------------------------------
  void ContinueGameClearTouched();  // next stage; after stage 60 the all-cleared panel
  void SelectTouched();             // back to the title
  // "You've earned the rank of: {title}" for the current stage.
  static std::string GetCurrentRanking();
  static std::string RankTitle(int stage);
  // "Time Attack Clock: h:mm:ss".
  static std::string ClockText(float seconds);
  void CheckShowRateUsPopup();
  GameObject* AddChompImg(Vector3 pos, GameObject& parrentChomp, float duration);
  void UpdateFoodBank(Label* label, int number, int factor);

  void Start() override;
  void Update() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  // The clock left in a time-attack scene, when one is there.
  std::optional<float> AttackClockRemain() const;
  Label* LabelOf(Kind kind) const;
  void StoreProgress(int tally);
  Routine TitleEffect();
  Routine ChompSequence();
  void ShowButtons(bool show);

  int _count[kKinds] = {};
  float _factorSmall = 1, _factorNormal = 1, _factorBig = 1;
  float _countTime = 0;
  std::int32_t _foodBank = 0;
  bool _shouldUpdate = false;
  std::vector<Ref<GameObject>> _listButtons;
  int _playedStage = 0;  // the stage this screen closes
};

// The title effect both end screens share: each letter under `parent` pops up in turn, then
// swings up and down; after (letters x 0.25 + 1) s pearl and bubble bursts at every letter.
// `layersUp` raises the letters' depth first.
Routine LetterTitle(Component& owner, GameObject& parent, const Ref<GameObject>& pearl, const Ref<GameObject>& bubble,
                    int layersUp);

}  // namespace murkwell
