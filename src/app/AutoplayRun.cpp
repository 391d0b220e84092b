// The autoplay bot's run from the title: the screens between stages, tapped as a person would.
#include <cstdio>
#include <string>

#include "app/Autoplay.h"
#include "core/CommonDefine.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "play/GameManager.h"
#include "services/AdsvertMachine.h"
#include "ui/SelectManager.h"

namespace murkwell {
namespace {
constexpr int kFinger = 0;
constexpr int kLookFrames = 45;  // a person looks at a screen for a moment before tapping
constexpr int kStuckFrames = 60 * 60;
}  // namespace

bool Autoplay::TapNamed(const char* canvasPart, const char* name) {
  Camera* ui = Camera::ui();
  if (!ui) return false;
  for (Button* button : FindObjectsOfType<Button>()) {
    GameObject* at = &button->gameObject();
    if (at->name() != name || !at->activeInHierarchy() || !button->isEnabled) continue;
    bool inPart = false;
    for (GameObject* o = at; o; o = o->parent())
      if (o->name().find(canvasPart) != std::string::npos) inPart = true;
    if (!inPart) continue;
    Vector3 s = ui->WorldToScreenPoint(button->transform().position());
    fingerAt_ = {s.x, s.y};
    Input::PushFingerDown(kFinger, fingerAt_);
    tapPending_ = frame_ + 2;
    Log::Info(std::string("autoplay: taps ") + name + " on " + Engine::Current().activeScene().name());
    return true;
  }
  return false;
}

void Autoplay::ResetStage() {
  ended_ = cleared_ = false;
  playSeconds_ = 0;
  lastContinueFrame_ = -1000;
  result_.continues = 0;
  result_.hasBoss = false;
  result_.bossLives = result_.bossLivesTaken = 0;
  touch_ = Touch::Up;
}

bool Autoplay::DriveScreens() {
  if (runStep_ == RunStep::Done) return true;
  const std::string scene = Engine::Current().activeScene().name();
  if (scene == "Title") {
    TitleScreen();
    return true;
  }
  if (scene == "SelectScene") {
    SelectScreen();
    return true;
  }
  if (runStep_ == RunStep::AfterClear || runStep_ == RunStep::AfterOver) {
    AfterStage();
    return true;
  }
  if (runStep_ == RunStep::Leaving) {
    // Until the ended stage is gone and a new one (a retry) has come.
    if (endedStage_ || !FindObjectOfType<GameManager>()) return true;
    runStep_ = RunStep::Play;
    ResetStage();
  }
  waitFrames_ = 0;
  return false;  // a stage to play, or a scene still loading
}

void Autoplay::TitleScreen() {
  runStep_ = RunStep::Play;
  ResetStage();
  if (++waitFrames_ < kLookFrames) return;
  if (TapNamed("ButtonsContent", timeAttackPhase_ ? "TimeAttackButton" : "PlayButton")) waitFrames_ = -600;
}

void Autoplay::SelectScreen() {
  runStep_ = RunStep::Play;
  ResetStage();
  auto* select = FindObjectOfType<SelectManager>();
  if (!select || !select->PopupOpen() || !select->CanTouch) return;  // the popup opens by itself
  if (++waitFrames_ < kLookFrames) return;
  if (TapNamed("PlayPopup", "PlayButton")) waitFrames_ = -600;
}

void Autoplay::StageEnded(GameManager* manager, const char* result) {
  // This stage's line, as the single-stage run would print it.
  result_.result = result;
  result_.seconds = playSeconds_;
  result_.stage = manager ? manager->CurrentStage : CommonDefine::GetCurrentStage();
  result_.mode = AdsvertMachine::Instance()->CurrentGameMode == GameMode::TimeAttack ? "timeattack" : "normal";
  ReadTallies(manager);
  std::printf("%s\n", result_.ToJson().c_str());
  std::fflush(stdout);
  Release();
  waitFrames_ = 0;
  endedStage_ = manager;
  const bool cleared = std::string(result) == "cleared";
  runStep_ = cleared ? RunStep::AfterClear : RunStep::AfterOver;
  if (cleared) {
    ++clearedInMode_;
    triesOfStage_ = 0;
  } else {
    ++triesOfStage_;
  }
}

void Autoplay::AfterStage() {
  if (++waitFrames_ < kLookFrames) return;
  // A screen that never offers its buttons ends the run rather than the machine's patience.
  if (waitFrames_ > kStuckFrames) {
    Log::Warning("autoplay: the screen after the stage offers nothing to tap; the run ends");
    runStep_ = RunStep::Done;
    finished_ = true;
    Engine::Current().quitRequested = true;
    return;
  }
  // The rating question first: "later", once it is offered.
  if (GameObject* rate = GameObject::Find("RateUs"); rate && rate->activeInHierarchy()) {
    TapNamed("RateUs", "CancelButton");
    return;
  }
  if (runStep_ == RunStep::AfterOver) {
    if (triesOfStage_ >= kTriesPerStage) {
      runStep_ = RunStep::Done;
      finished_ = true;
      Engine::Current().quitRequested = true;
      return;
    }
    if (TapNamed("GameOverCanvas", "RetryButton")) runStep_ = RunStep::Leaving;
    return;
  }
  // Cleared: on to the next stage, or this mode is done.
  const bool modeDone = clearedInMode_ >= kStagesPerMode;
  if (modeDone && timeAttackPhase_) {
    runStep_ = RunStep::Done;
    finished_ = true;
    Engine::Current().quitRequested = true;
    return;
  }
  if (modeDone) {
    if (TapNamed("GameClearCanvas", "LeaveButton")) {
      timeAttackPhase_ = true;
      clearedInMode_ = 0;
      runStep_ = RunStep::Leaving;
    }
    return;
  }
  if (TapNamed("GameClearCanvas", "NextButton")) runStep_ = RunStep::Leaving;
}

}  // namespace murkwell
