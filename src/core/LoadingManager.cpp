/*
 * Shows the loading object, runs a single routine that loads a scene and fills the bar meanwhile,
 * then hides the object again.
 */
#include "core/LoadingManager.h"

#include "core/Names.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(LoadingManager);

namespace {
// The bar is full after a tenth of a second, whatever the load's own progress.
constexpr float kBarSpeed = 10.0f;
}  // namespace

void LoadingManager::DeclareFields(FieldVisitor& f) { f.Field("Fill", Fill); }

void LoadingManager::Start() {
  Log::Info("Zentrik_Current Scene " + Engine::Current().activeScene().name());
  // Starting up inside the loading scene sends the game straight on to the title.
  if (Engine::Current().activeScene().name() == SceneName::LOADINGSCENE) StartLoadScene(SceneName::TITLE);
}

void LoadingManager::StartLoadScene(const std::string& sceneName) {
  gameObject().SetActive(true);
  if (Fill) Fill->fillAmount = 0;
  // Stops a routine left from an earlier call, which would otherwise go on moving the same bar.
  StopRoutine(_loading);
  _loading = StartRoutine(LoadScene(sceneName));
}

// Takes the name by value, since the routine outlives the caller's string across its waits.
Routine LoadingManager::LoadScene(std::string sceneName) {
  co_await EndOfFrame();
  auto load = Engine::Current().LoadSceneAsync(sceneName, LoadSceneMode::Single);
  float progress = 0;
  while (!load->isDone()) {
    progress += Time::deltaTime() * kBarSpeed;
    if (Fill) Fill->fillAmount = Clamp01(progress);
    co_await NextFrame();
  }
  co_await EndOfFrame();
  gameObject().SetActive(false);
}

}  // namespace murkwell
