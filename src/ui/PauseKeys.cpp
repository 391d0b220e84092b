/*
 * Turns the pause keys and a lost window focus into calls to the HUD's own pause and resume
 * handlers. An open panel is dealt with first, so the checks that block opening never block
 * closing.
 */
#include "ui/PauseKeys.h"

#include "play/GameManager.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "ui/GameUIManager.h"

namespace murkwell {

void PauseKeys::Animate(float, float) {
  const bool toggle = Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::P) ||
                      Input::GetButtonDown(GamepadButton::Start);
  const bool close = Input::GetButtonDown(GamepadButton::B);
  const bool away = Input::focusLost();
  if (!toggle && !close && !away) return;

  GameUIManager* hud = Engine::Current().FindObjectOfType<GameUIManager>();
  if (!hud) return;
  if (hud->PauseOpen()) {
    if (toggle || close) hud->ResumeTouched();
    return;
  }
  // B only closes, so without an open panel it does nothing.
  if (close) return;
  const GameManager* manager = GameManager::Instance();
  if (manager && manager->IsGameEnd) return;
  if (Time::timeScale() == 0) return;  // the tutorial holds play
  hud->OptionsTouched();
}

}  // namespace murkwell
