#include "ui/QuickStart.h"

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "core/LoadingManager.h"
#include "core/Names.h"
#include "core/SceneTransition.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Label.h"
#include "services/AdsvertMachine.h"
#include "services/SoundManager.h"
#include "ui/AuthoredStages.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(QuickStart);
MURKWELL_REGISTER_ACTION(QuickStart, PlayTouched);
MURKWELL_REGISTER_ACTION(QuickStart, HomeTouched);

namespace {
constexpr float kHomeFade = 0.2f;

// The stage play starts: the current one, kept inside the stages that exist.
int StageToPlay() { return AuthoredStages::Clamp(CommonDefine::GetCurrentStage()); }
}  // namespace

void QuickStart::DeclareFields(FieldVisitor& f) { f.Field("StageLabel", StageLabel); }

void QuickStart::Start() {
  if (StageLabel) StageLabel->text = "Stage " + std::to_string(StageToPlay());
  // The title and select screens share the main theme; it plays on from one to the other.
  SoundManager* sound = SoundManager::Instance();
  if (sound->PlayingMusicName != AudiosName::MUSIC_8) sound->PlayMusic(AudiosName::MUSIC_8);
}

void QuickStart::PlayTouched() {
  if (!CanTouch) return;
  CanTouch = false;
  SoundManager::Instance()->PlaySound(AudiosName::SE_BUTTON, false);
  CommonDefine::SetCurrentStage(StageToPlay());
  AdsvertMachine::Instance()->CurrentGameMode = GameMode::Normal;
  if (LoadingManager* loading = LoadingManager::Instance()) loading->StartLoadScene(SceneName::GAMESCENE);
}

void QuickStart::HomeTouched() {
  if (!CanTouch) return;
  CanTouch = false;
  SoundManager::Instance()->PlaySound(AudiosName::SE_BUTTON, false);
  SceneTransition::Instance()->TransitionFade(SceneName::TITLE, kHomeFade);
}

}  // namespace murkwell
