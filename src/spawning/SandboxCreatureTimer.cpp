/*
 * Runs the sandbox on two separate paths: the Casts routine, begun in Start, throws the lure,
 * while Update counts play time, ends the stage and logs dives. Both look up the GameManager anew
 * each time, so it may be absent for a while.
 */
#include "spawning/SandboxCreatureTimer.h"

#include "creatures/PelicanController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "play/GameManager.h"
#include "spawning/SpawnFishBait.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(SandboxCreatureTimer);

void SandboxCreatureTimer::DeclareFields(FieldVisitor& f) {
  f.Field("_firstCast", _firstCast, Limits::AtLeast(0));
  f.Field("_castEvery", _castEvery, Limits::Above(0));
  f.Field("_clearAfter", _clearAfter, Limits::AtLeast(0));
}

void SandboxCreatureTimer::Start() { StartRoutine(Casts()); }

Routine SandboxCreatureTimer::Casts() {
  co_await Wait(_firstCast);
  for (;;) {
    GameManager* manager = GameManager::Instance();
    if (manager && !manager->IsGameEnd)
      if (auto* bait = manager->gameObject().GetComponentInChildren<SpawnFishBait>()) {
        Log::Info("Sandbox: the lure is cast");
        bait->SpawnABait();
      }
    // Stands outside the check so that the loop also pauses when no cast was possible; otherwise
    // it would spin without ever yielding.
    co_await Wait(_castEvery);
  }
}

void SandboxCreatureTimer::Clear() {
  GameManager* manager = GameManager::Instance();
  // Update calls this on every frame once the time is up, so an ended stage has to be turned away
  // here.
  if (!manager || manager->IsGameEnd) return;
  Log::Info("Sandbox: the closing show");
  manager->GameClear();
}

void SandboxCreatureTimer::Update() {
  GameManager* manager = GameManager::Instance();
  if (manager && manager->IsPlayingGame) _played += Time::deltaTime();
  if (Input::GetKeyDown(Key::A) || (_clearAfter > 0 && _played >= _clearAfter)) Clear();

  // Each dive is written to the log, so a trace of the sandbox says when to look.
  bool diving = false;
  for (PelicanController* pelican : FindObjectsOfType<PelicanController>()) diving |= pelican->IsDiving();
  // Logs only the change from no dive to some dive; a second pelican joining a running dive adds
  // no line.
  if (diving && !_diving) Log::Info("Sandbox: the pelican dives");
  _diving = diving;
}

}  // namespace murkwell
