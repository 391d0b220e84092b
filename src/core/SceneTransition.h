#pragma once
// The black fade between scenes: darken, load the next scene while the screen is held black,
// clear again. Persistent (Singleton); the overlay is drawn once per frame, after LateUpdate.
//
// The fade moves the overlay's alpha by the fixed time step x direction / (speed x 2) each pass,
// so with a duration D it darkens in about 0.99 x 2D / 0.02 passes and clears, 1.5 times slower,
// in about 0.999 x 3D / 0.02 passes.

#include <memory>
#include <string>

#include "core/Singleton.h"

namespace murkwell {

class Texture;
class AsyncOperation;

class SceneTransition : public ComponentOf<SceneTransition, Singleton<SceneTransition>> {
 public:
  static constexpr const char* kTypeName = "SceneTransition";

  // Fades to black, loads `sceneName` replacing the loaded scenes, and fades back. A second
  // call during a fade starts darkening again from 0.01 towards the new scene.
  void TransitionFade(const std::string& sceneName, float duration);
  // Loads the scene at once, without a fade.
  void ChangeScene(const std::string& sceneName);

  float currentAlpha() const { return _currentAlpha; }
  bool isFading() const { return _shouldFade; }
  bool isHoldingBlack() const { return _shouldDrawCurrentTexture; }
  int drawDepth = -1000;

  void Awake() override;
  void LateUpdate() override;

 private:
  // One immediate-mode pass of the fade.
  void GuiPass();
  Routine LoadNextScene();

  bool _shouldFade = false;
  const Texture* _fadeTexture = nullptr;
  float _fadeSpeed = 0.5f;
  float _currentAlpha = 1.0f;
  int _fadeDirection = -1;
  std::string _nextScene;
  bool _shouldDrawCurrentTexture = false;
  RoutineHandle _loading;
};

}  // namespace murkwell
