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
constexpr int kLookFrames = 45;      // a person looks at a button for a moment before tapping it
constexpr int kTapRestFrames = 600;  // after a tap, the screen is given time to go
constexpr int kStuckFrames = 60 * 60;
}  // namespace

Button* Autoplay::FindNamed(const char* canvasPart, const char* name) const {
  for (Button* button : sight_.All<Button>()) {
    GameObject* at = &button->gameObject();
    if (at->name() != name || !at->activeInHierarchy() || !button->isEnabled) continue;
    for (GameObject* o = at; o; o = o->parent())
      if (o->name().find(canvasPart) != std::string::npos) return button;
  }
  return nullptr;
}

bool Autoplay::TapNamed(const char* canvasPart, const char* name) {
  Camera* ui = Camera::ui();
  Button* button = ui ? FindNamed(canvasPart, name) : nullptr;
  if (!button) return false;
  Vector3 s = ui->WorldToScreenPoint(button->transform().position());
  fingerAt_ = {s.x, s.y};
  Input::PushFingerDown(kFinger, fingerAt_);
  tapPending_ = frame_ + 2;
  Log::Info(std::string("autoplay: taps ") + name + " on " + Engine::Current().activeScene().name());
  return true;
}

bool Autoplay::TapWhenOffered(const char* canvasPart, const char* name) {
  // A person reads what a button offers before tapping it: the look starts when it shows.
  if (!FindNamed(canvasPart, name)) {
    lookFrames_ = 0;
    return false;
  }
  if (++lookFrames_ < kLookFrames) return false;
  if (!TapNamed(canvasPart, name)) return false;
  lookFrames_ = -kTapRestFrames;  // no second tap while the first one's screen is leaving
  return true;
}

void Autoplay::ResetStage() {
  ended_ = cleared_ = false;
  playSeconds_ = 0;
  lastContinueFrame_ = -1000;
  // Each stage's line tells of that stage alone.
  result_.continues = 0;
  result_.goal = result_.eaten = 0;
  result_.goalMet = result_.hasClock = false;
  result_.clockLeft = 0;
  result_.stunUsed = result_.furyUsed = result_.shieldUsed = 0;
  result_.deaths = 0;
  result_.grewNormal = result_.grewBig = -1;
  wasDead_ = false;
  result_.hasBoss = false;
  result_.bossLives = result_.bossLivesTaken = 0;
  touch_ = Touch::Up;
}

bool Autoplay::DriveScreens() {
  if (runStep_ == RunStep::Done) return true;
  const std::string scene = Engine::Current().activeScene().name();
  if (scene != lastScene_) {
    lastScene_ = scene;
    lookFrames_ = 0;  // a new screen is looked at afresh
  }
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
    if (endedStage_ || !sight_.First<GameManager>()) return true;
    runStep_ = RunStep::Play;
    ResetStage();
  }
  waitFrames_ = 0;
  return false;  // a stage to play, or a scene still loading
}

void Autoplay::TitleScreen() {
  runStep_ = RunStep::Play;
  ResetStage();
  TapWhenOffered("ButtonsContent", timeAttackPhase_ ? "TimeAttackButton" : "PlayButton");
}

void Autoplay::SelectScreen() {
  runStep_ = RunStep::Play;
  ResetStage();
  auto* select = sight_.First<SelectManager>();
  // The popup opens by itself; play once it has faded in.
  if (!select || !select->PopupOpen() || !select->CanTouch) {
    lookFrames_ = 0;
    return;
  }
  TapWhenOffered("PlayPopup", "PlayButton");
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
  // A screen that never offers its buttons ends the run rather than the machine's patience.
  if (++waitFrames_ > kStuckFrames) {
    Log::Warning("autoplay: the screen after the stage offers nothing to tap; the run ends");
    EndRun();
    return;
  }
  // The rating question first: "later", once it is offered.
  if (GameObject* rate = GameObject::Find("RateUs"); rate && rate->activeInHierarchy()) {
    if (TapWhenOffered("RateUs", "CancelButton")) lookFrames_ = 0;  // the clear screen's buttons are next
    return;
  }
  if (runStep_ == RunStep::AfterOver) {
    if (triesOfStage_ >= kTriesPerStage) {
      EndRun();
      return;
    }
    if (TapWhenOffered("GameOverCanvas", "RetryButton")) runStep_ = RunStep::Leaving;
    return;
  }
  // Cleared: on to the next stage, or this mode is done.
  const bool modeDone = clearedInMode_ >= kStagesPerMode;
  if (modeDone && timeAttackPhase_) {
    EndRun();
    return;
  }
  if (modeDone) {
    if (TapWhenOffered("GameClearCanvas", "LeaveButton")) {
      timeAttackPhase_ = true;
      clearedInMode_ = 0;
      runStep_ = RunStep::Leaving;
    }
    return;
  }
  if (TapWhenOffered("GameClearCanvas", "NextButton")) runStep_ = RunStep::Leaving;
}

void Autoplay::EndRun() {
  runStep_ = RunStep::Done;
  finished_ = true;
  Engine::Current().quitRequested = true;
}

}  // namespace murkwell
