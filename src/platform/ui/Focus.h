#pragma once
// Playing the screens without touching them: a focus ring that keys and pads move between the
// buttons and toggles a touch could reach now, and a press of the focused one.
//
//   arrows, the d-pad, the left stick   move the focus to the nearest control that way
//   Tab                                 the next control (reading order)
//   Enter, Space, the pad's A           press it (as a click of its touch area)
//   the pad's B                         press the control marked FocusBack, when one is reachable
//
// A control is reachable when its touch area is active and enabled, its Button is enabled (or it
// is a Toggle) and it is the top touch target at its own middle (so a popup covers what is under
// it, and a clipped list hides what is scrolled out). Nothing moves while widget input is
// switched off (EventSystem). The ring shows once a key or a pad button was used, starting on the
// control marked FocusDefault or else on the one nearest the middle of the screen, and moves there
// again whenever its control can no longer be reached (a popup opened over it, its panel closed).
// It is drawn as four thin bars around the control, over it.
//
// While the game itself steers with these keys (a fish swimming in a stage), it calls HoldKeys()
// every frame: the ring hides and the keys are left to it.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Object.h"

namespace murkwell {

class GameObject;
class TouchArea;

// Marks the control Enter goes to first on its screen.
class FocusDefault final : public ComponentOf<FocusDefault> {
 public:
  static constexpr const char* kTypeName = "FocusDefault";
};

// Marks the control the pad's B presses (back, close).
class FocusBack final : public ComponentOf<FocusBack> {
 public:
  static constexpr const char* kTypeName = "FocusBack";
};

class FocusNavigator final : public EngineModule {
 public:
  // After the components' Update (Animate), so HoldKeys of this frame counts.
  static FocusNavigator* Current();
  static void HoldKeys();

  // The focused control's object, or nullptr (none yet, or held).
  GameObject* focused() const;
  // The ring's object (a child of the focused control), or nullptr when it is not shown.
  GameObject* ring() const;

  void Animate(float scaledDelta, float realDelta) override;
  void Shutdown() override;

 private:
  void MoveFocus(TouchArea* to);
  void HideRing();

  Ref<TouchArea> focus_;
  Ref<GameObject> ring_;
  int heldFrame_ = -1;
  bool used_ = false;         // a key or pad button has been pressed
  bool stickArmed_ = true;    // the stick came back to the middle since its last move
};

}  // namespace murkwell
