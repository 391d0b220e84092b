#pragma once
// The game-over screen of the game scene. Each time its canvas shows it spells "GAME OVER" out
// letter by letter and decides whether a continue is offered: once per play of a stage, never on
// a bonus stage, and not in time attack once the clock is spent. While a continue is offered the
// retry button waits 5 s of game time, so a hasty touch doesn't throw the continue away; without
// one the leave and retry buttons close up around the middle. The buttons are bound to the HUD's
// handlers (continue, retry, leave).

#include <cstdint>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace murkwell {

class Label;

class GameOverUi : public ComponentOf<GameOverUi> {
 public:
  static constexpr const char* kTypeName = "GameOverUi";

  // --- fields (scene data) ------------------------------------------------------------------
  Ref<GameObject> _buttonGameOver, _buttonContinue, _btnRetry;  // leave, continue, retry
  Ref<Label> LblTimeContinue;  // "Continue Left: {0}"
  Ref<GameObject> _gameOverUI;         // the panel with the buttons
  Ref<GameObject> _parrentListEffect;  // parent of the title letters
  Ref<GameObject> _particlePeal, _particleBubble;

  // --- state --------------------------------------------------------------------------------
  int ContinuesLeft() const { return _currentTimeGameOver; }
  bool ContinueOffered() const { return !_shouldHideBtnContinue; }

  // The three buttons shown or hidden together (the HUD hides them while leaving or continuing).
  void ShowButtons(bool value);

  void Awake() override;
  void OnEnable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine TitleEffect();

  std::int32_t _currentTimeGameOver = 0;
  bool _shouldHideBtnContinue = false;
  bool _buttonsCentred = false;  // the leave and retry buttons already closed up
  RoutineHandle _effect;
  RoutineHandle _retryLater;
};

}  // namespace murkwell
