/*
 * Runs one fade pass per LateUpdate, stepping the alpha and drawing the black overlay. When the
 * alpha reaches 1 the direction turns round and LoadNextScene takes over, holding full black until
 * the load is done; it then sets _shouldFade again so that the passes clear the screen.
 */
#include "core/SceneTransition.h"

#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Overlay.h"
#include "platform/render/Texture.h"
#include "platform/input/EventSystem.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(SceneTransition);

void SceneTransition::Awake() { _fadeTexture = Texture::Solid(Color::Black()); }

void SceneTransition::TransitionFade(const std::string& sceneName, float duration) {
  _nextScene = sceneName;
  _shouldFade = true;
  // Starts above 0, because a pass that finds the alpha at 0 or below ends the fade.
  _currentAlpha = 0.01f;
  _fadeDirection = +1;
  _fadeSpeed = duration;
  // Widget input stops until the next scene brings its own event system.
  if (EventSystem* events = EventSystem::current()) events->SetEnabled(false);
}

void SceneTransition::ChangeScene(const std::string& sceneName) { Engine::Current().LoadScene(sceneName); }

void SceneTransition::LateUpdate() { GuiPass(); }

void SceneTransition::GuiPass() {
  if (_shouldFade) {
    if (_currentAlpha >= 1.0f) {
      // Just under 1, so the first pass after the load lowers the alpha instead of entering this
      // branch again.
      _currentAlpha = 0.999f;
      _fadeDirection = -1;
      _shouldFade = false;
      // The speed is a divisor: with 0.5 and a 0.02 step, each pass moves 0.02 while darkening and
      // about 0.0133 while clearing.
      _fadeSpeed *= 1.5f;
      StopRoutine(_loading);
      _loading = StartRoutine(LoadNextScene());
    }
    if (_currentAlpha <= 0.0f) _shouldFade = false;
    _currentAlpha += Time::fixedDeltaTime() * static_cast<float>(_fadeDirection) / (_fadeSpeed * 2.0f);
    Overlay::Draw(_fadeTexture, Color(0, 0, 0, Clamp01(_currentAlpha)), drawDepth);
  }
  if (_shouldDrawCurrentTexture) Overlay::Draw(_fadeTexture, Color::White(), drawDepth);
}

Routine SceneTransition::LoadNextScene() {
  _shouldDrawCurrentTexture = true;
  auto load = Engine::Current().LoadSceneAsync(_nextScene, LoadSceneMode::Single);
  co_await WaitUntil([&load] { return load->isDone(); });
  _shouldDrawCurrentTexture = false;
  _shouldFade = true;
}

}  // namespace murkwell
