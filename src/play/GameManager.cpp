#include "play/GameManager.h"

#include <algorithm>
#include <array>

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "core/Names.h"
#include "core/SceneTransition.h"
#include "creatures/Fish.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/data/Resources.h"
#include "platform/device/Device.h"
#include "platform/ui/Label.h"
#include "play/PlayerController.h"
#include "services/AdsvertMachine.h"
#include "services/CustomVibration.h"
#include "services/SoundManager.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(GameManager);

// Creatures find the stage the way everybody finds the manager.
[[maybe_unused]] static const bool kStageStateFound =
    StageState::SetFinder([]() -> StageState* { return GameManager::InstanceIfAny(); });

namespace {
constexpr const char* kEffectManagerTemplate = "Prefaps/EffectManager";
constexpr float kEatSoundDelay = 0.25f;
constexpr int kSchoolBonus = 500;
const Color kBonusGreen{0, 1, 0, 1};
constexpr float kBonusTextScale = 1.25f;
constexpr float kTextAbovePlayer = 1.0f;
constexpr float kShortTextRise = 1.5f;
constexpr float kRetryFade = 0.25f;
// The stage's own fail sound. No clip carries this name, so it plays nothing (the sound manager
// passes over a name without a clip); kept as the stage buttons have always asked for it.
constexpr const char* kFailSound = "SE_Fail";

// Alien-fish show timings (seconds).
constexpr float kAlienAppear = 1.5f;
constexpr float kAlienSwim = 9.0f;
constexpr float kAlienBeforeQuestion = 0.5f;
constexpr float kQuestionStartScale = 0.1f;
constexpr float kQuestionGrow = 0.3f;
constexpr float kQuestionShown = 2.0f;
constexpr float kAfterQuestion = 5.0f;

// Revive: bigger fish this close to the manager are pushed this far sideways.
constexpr float kRevivePushRadius = 5.0f;
constexpr float kRevivePush = 10.0f;

// Stage music: each track with the stages it plays on; every other stage of 1..60 plays Music_6.
struct StageMusic {
  const char* music;
  std::array<int, 10> stages;  // unused slots are 0
};
constexpr std::array<StageMusic, 6> kStageMusic = {{
    {AudiosName::MUSIC_3, {1, 9, 13, 22, 41, 49}},
    {AudiosName::MUSIC_4, {2, 6, 24, 31, 32, 39, 50, 58}},
    {AudiosName::MUSIC_8, {3, 5, 26, 30, 38, 40}},
    {AudiosName::MUSIC_1, {4, 7, 12, 15, 20, 25, 28, 33, 36}},
    {AudiosName::MUSIC_5, {11, 14, 17, 18, 19, 27, 34, 42, 52, 53}},
    {AudiosName::MUSIC_10, {45, 48, 51, 57, 60}},
}};

SoundManager& Sound() { return *SoundManager::Instance(); }
}  // namespace

// --- queries ----------------------------------------------------------------------------------

PlayerController* GameManager::Player() const { return _playerController.get(); }
GameUIManager* GameManager::UIManager() const { return _gameUIManager.get(); }
EffectManager* GameManager::Effects() const { return _effectManager.get(); }

Vector3 GameManager::PlayerPosition() const {
  return _playerController ? _playerController->transform().position() : transform().position();
}

Vector3 GameManager::ScoreLabelPosition() const {
  return LblScore ? LblScore->transform().localPosition() : Vector3{};
}

void GameManager::UpdateScore(int /*value*/) {
  if (LblScore) LblScore->text = std::to_string(_score);
}

int GameManager::GetFishNumber(FishSize size) const {
  switch (size) {
    case FishSize::Normal: return _totalFishNormal;
    case FishSize::Small: return _totalFishSmall;
    default: return _totalFishBig;
  }
}

void GameManager::JoinHud(Ref<GameUIManager> hud) { _gameUIManager = std::move(hud); }
void GameManager::JoinEffects(Ref<EffectManager> effects) { _effectManager = std::move(effects); }

Vector2 GameManager::GetLimitVerticalForFish() const {
  if (Waterlimit) return {LimitVertical.x, Waterlimit->position().y};
  return LimitVertical;
}

// --- scoring and tallies ----------------------------------------------------------------------

void GameManager::AddScore(int value) {
  _score = std::max(0, _score + value);
  ScorePopped(PlayerPosition(), ScoreLabelPosition(), value, FishSize::Small);
}

void GameManager::AddScore(FishSize fish) { AddScore(fish, PlayerPosition()); }

void GameManager::AddScore(FishSize fish, Vector3 fromPos) {
  const int points = 10 * ToInt(fish) + 10;
  _score += points;
  ScorePopped(fromPos, ScoreLabelPosition(), points, fish);
  FishParticle(fromPos);
  Sound().PlaySound(AudiosName::SE_EAT_BEFORE, false);
  CountFish(fish);
}

void GameManager::CountFish(FishSize fish) {
  std::int32_t* tally = nullptr;
  bool* soundFree = nullptr;
  switch (fish) {
    case FishSize::Small: tally = &_totalFishSmall; soundFree = &_shouldPlaySoundEatSmall; break;
    case FishSize::Normal: tally = &_totalFishNormal; soundFree = &_shouldPlaySoundEatNormal; break;
    case FishSize::Big: tally = &_totalFishBig; soundFree = &_shouldPlaySoundEatBig; break;
    default: return;  // monster fish are neither tallied nor heard
  }
  ++*tally;
  if (!*soundFree) return;  // this size's sound is already on its way for an earlier bite

  // The first bite of a burst books the sound; it plays a quarter second later and frees the
  // size again, so a burst of bites is heard once per size.
  *soundFree = false;
  Tweens::CreateSequence()
      .SetTarget(this)
      .AppendInterval(kEatSoundDelay)
      .AppendCallback([fish, soundFree] {
        switch (fish) {
          case FishSize::Small:
            Sound().PlaySound(AudiosName::SE_EAT_SMALL, false);
            break;
          case FishSize::Normal:
            CustomVibration::Do(EVibrationType::VibrateSuperLight_Peek);
            Sound().PlaySound(AudiosName::SE_EAT_NORMAL, false);
            break;
          default:
            CustomVibration::Do(EVibrationType::VibrateLight_Pop);
            Sound().PlaySound(AudiosName::SE_EAT_BIG, false);
            break;
        }
        *soundFree = true;
      });
}

void GameManager::AddSchoolBonus() {
  Sound().PlaySound(AudiosName::SE_SCHOOLEAT, false);
  const Vector3 player = PlayerPosition();
  TextPopped(player + Vector3{0, kTextAbovePlayer, 0}, "SCHOOL BONUS", kBonusGreen, kBonusTextScale);
  _score += kSchoolBonus;
  ScorePopped(player, ScoreLabelPosition(), kSchoolBonus, FishSize::Small);
}

void GameManager::GetItem(ItemType type, Vector3 atPos) {
  if (type == ItemType::Pearl) {
    PearlParticle(atPos);
  } else if (type == ItemType::StarFish) {
    AddStarFishBonus(atPos);
  }
}

void GameManager::AddStarFishBonus(Vector3 atPos) {
  ++_totalStarfish;
  PearlParticle(atPos);
}

void GameManager::AddPearl(bool isBlack) {
  if (isBlack) {
    ++TotalPearlBlack;
  } else {
    ++TotalPearlWhite;
  }
}

void GameManager::AddEffectGetTimer(Vector3 toPostion, int timeAdd) {
  // A time item goes on the star-fish tally as well.
  ++_totalStarfish;
  const Vector3 player = PlayerPosition();
  TextPopped(player + Vector3{0, kTextAbovePlayer, 0}, "+" + std::to_string(timeAdd) + " seconds", kBonusGreen,
             kBonusTextScale);
  TextFlown(player, toPostion, "+" + std::to_string(timeAdd), 1.0f);
}

void GameManager::AddText(const std::string& text, Color color, float scale) {
  const Vector3 player = PlayerPosition();
  TextFaded(player, player + Vector3{0, kShortTextRise, 0}, text, color, scale);
}

void GameManager::UpdateLabelScore(int scoreValue) {
  if (LblScore) LblScore->text = std::to_string(scoreValue);
}

void GameManager::ShowMonsterWarning(Transform& target) {
  MonsterWarned(target);
}

// --- raised for the HUD -----------------------------------------------------------------------

void GameManager::UpdateGrownProcess(float percent) { GrownProcessChanged(percent); }
void GameManager::UpdateAbilityProcess(float percent) { AbilityProcessChanged(percent); }
void GameManager::UpdateFrenzyText(int frenzyLevel, int currentLevel) { FrenzyTextChanged(frenzyLevel, currentLevel); }
void GameManager::CheckShowTutorial() { TutorialAsked(); }

// --- stage flow -------------------------------------------------------------------------------

void GameManager::GameClear() {
  if (IsGameEnd) return;  // a game over or an earlier clear came first

  OnGameEnd(true);
  const std::string stage = std::to_string(CommonDefine::GetCurrentStage());
  AdsvertMachine::LogEvent("Game", "Game_GameClear_Level_" + stage, 1);
  AdsvertMachine::LogEvent("InGame", "GameClear", 1);
  CustomVibration::Do(EVibrationType::Success);

  // Everything that swims leaves the stage, the boss too.
  for (Fish* fish : FindObjectsOfType<Fish>()) fish->GoOutSide();
  Sound().stopMusic();

  // The closing show: the alien fish when the stage has one, else the mermaid, else the player
  // shows the clear layout by itself a second later.
  if (AilenFish) {
    StartRoutine(ShowAilenFish());
  } else if (_playerController) {
    if (_playerController->ShowMermaid()) {
      Sound().PlaySound(AudiosName::SE_MERMAID, false);
    } else {
      Sound().StopAllSounds();
    }
  } else {
    Log::Warning("GameManager: the stage has no player to close the clear; showing the clear layout now");
    ShowGameClearLayout();
  }

  IsGameEnd = true;  // IsPlayingGame stays on until the clear layout is shown
}

Routine GameManager::ShowAilenFish() {
  // 1. The alien fish shows up to its own music.
  Sound().StopAllSounds();
  Sound().PlayMusic(AudiosName::MUSIC_10);
  if (AilenFish) AilenFish->SetActive(true);
  co_await Wait(kAlienAppear);

  // 2. It swims across to the mirror of where it stood (the move outlasts the show).
  if (AilenFish) {
    Transform& alien = AilenFish->transform();
    Tweens::LocalMoveX(alien, -alien.localPosition().x, kAlienSwim).SetTarget(this);
  }
  co_await Wait(kAlienBeforeQuestion);

  // 3. The question mark pops up.
  if (QuestionMark) {
    Transform& mark = QuestionMark->transform();
    QuestionMark->SetActive(true);
    const float size = mark.localScale().x;
    mark.SetLocalScale(Vector3::One() * kQuestionStartScale);
    Tweens::Scale(mark, size, kQuestionGrow).SetEase(Ease::InSine).SetTarget(this);
  } else {
    Log::Warning("GameManager: the alien fish has no QuestionMark to show");
  }
  co_await Wait(kQuestionShown);

  // 4. It goes again.
  if (QuestionMark) QuestionMark->SetActive(false);
  co_await Wait(kAfterQuestion);

  // 5. The clear screen, while the alien is still swimming.
  Sound().stopMusic();
  ShowGameClearLayout();
}

void GameManager::ShowGameClearLayout() {
  IsPlayingGame = false;
  GameClearShown();
  if (_playerController) _playerController->Clear();
  for (Fish* fish : FindObjectsOfType<Fish>()) fish->gameObject().SetActive(false);
}

void GameManager::GameOver() {
  if (IsGameEnd) return;  // the stage was cleared (or lost) already

  OnGameEnd(false);
  const std::string stage = std::to_string(CommonDefine::GetCurrentStage());
  AdsvertMachine::LogEvent("Game", "Game_Over_Level_" + stage, 1);
  AdsvertMachine::LogEvent("InGame", "GameOver", 1);

  Sound().PauseMusic();
  Sound().StopAllSounds();
  Sound().PlaySound(AudiosName::SE_GAMEOVER, false);

  GameOverShown(true);
  if (_playerController) _playerController->gameObject().SetActive(false);

  IsGameEnd = true;
  IsPlayingGame = false;
}

void GameManager::RevivePlayer() {
  // 1. The game over paused the music and stopped the water.
  Sound().ResumeMusic();
  Sound().PlaySound(AudiosName::SE_WATERFLOW, true);

  // 2. Play is on again at once, before the player has landed.
  IsGameEnd = false;
  IsPlayingGame = true;

  // 3. The player drops in again.
  if (!_playerController) {
    Log::Warning("GameManager: no player to revive");
    return;
  }
  _playerController->Revive();

  // 4. Bigger fish waiting near the re-entry point are pushed aside, left or right by chance.
  const int playerSize = ToInt(_playerController->SizeOfFish());
  const Vector3 here = transform().position();
  for (Fish* fish : FindObjectsOfType<Fish>()) {
    if (ToInt(fish->SizeOfFish()) <= playerSize) continue;
    if (Vector3::Distance(fish->transform().position(), here) >= kRevivePushRadius) continue;
    const int r = Random::Range(0, 100);
    Transform& t = fish->transform();
    Vector3 local = t.localPosition();
    local.x += r <= 50 ? -kRevivePush : kRevivePush;
    t.SetLocalPosition(local);
  }
}

void GameManager::PlayBGMMusic() {
  Sound().stopMusic();
  Sound().PlayMusic(GetBgmNameByLevel());
}

std::string GameManager::GetBgmNameByLevel() const {
  const int stage = CommonDefine::GetCurrentStage();
  if (stage < 1 || stage > CommonDefine::Max_Stage) return "";
  for (const StageMusic& row : kStageMusic)
    if (std::find(row.stages.begin(), row.stages.end(), stage) != row.stages.end()) return row.music;
  return AudiosName::MUSIC_6;
}

// --- handlers a stage scene may bind to its own buttons --------------------------------------

void GameManager::TapStartTouched() {
  Sound().PlaySound(AudiosName::SE_BUTTON, false);
  IsPlayingGame = true;
}

void GameManager::RetryTouched() {
  Sound().PlaySound(AudiosName::SE_BUTTON, false);
  const bool timeAttack = AdsvertMachine::Instance()->CurrentGameMode == GameMode::TimeAttack;
  SceneTransition::Instance()->TransitionFade(timeAttack ? SceneName::GAMESCENE_ATTACK : SceneName::GAMESCENE, kRetryFade);
}

void GameManager::RateTouched() {
  Sound().PlaySound(AudiosName::SE_BUTTON, false);
  OpenUrl(CommonDefine::Google_Play_ID);
}

void GameManager::RankTouched() {
  Sound().PlaySound(AudiosName::SE_BUTTON, false);
  Leaderboard::Show(CommonDefine::Key_LeaderBoard_ID);
}

void GameManager::GameEnd() {
  if (!IsPlayingGame) return;
  IsPlayingGame = false;
  Sound().stopMusic();
  Sound().PlaySound(kFailSound, false);
  // The handler's last step is a second's wait with nothing after it, so it ends here.
}

// --- lifecycle --------------------------------------------------------------------------------

void GameManager::Awake() {
  SingletonBehaviour::Awake();  // logs a second manager in the loaded scenes
  OnGameEnd.Add([](bool) {});
  SchoolEaten.Add([this] { AddSchoolBonus(); }, this);
  ClearLayoutAsked.Add([this] { ShowGameClearLayout(); }, this);

  // 1. A fresh score.
  _score = 0;

  // 2. The stage's edges from its markers.
  if (_limitLeft && _limitRight && _limitTop && _limitBottom) {
    LimitHorizontal = {_limitLeft->position().x, _limitRight->position().x};
    LimitVertical = {_limitBottom->position().y, _limitTop->position().y};
  } else {
    Log::Error("GameManager '" + gameObject().name() +
               "': an edge marker (_limitLeft, _limitRight, _limitTop, _limitBottom) is missing; the limits stay at 0");
  }

  // 3. No eat sound pending, nothing eaten yet.
  _shouldPlaySoundEatSmall = _shouldPlaySoundEatNormal = _shouldPlaySoundEatBig = true;
  _totalFishSmall = _totalFishNormal = _totalFishBig = 0;
  _totalStarfish = 0;

  // 4. The middle line.
  MiddlePoint = LimitHorizontal.x + std::abs(LimitHorizontal.x - LimitHorizontal.y) * 0.5f;

  // 5.-7. Music, the water, and the stage entered.
  PlayBGMMusic();
  Sound().PlaySound(AudiosName::SE_WATERFLOW, true);
  AdsvertMachine::LogEvent("InGame", "EnterLevel", 1);

  // 8. The stage's effects live under the manager.
  // The copy's EffectManager joins as it wakes.
  if (GameObject* effects = Resources::Load(kEffectManagerTemplate)) {
    GameObject& copy = Instantiate(*effects, &transform());
    copy.SetActive(true);
    if (!_effectManager)
      Log::Error(std::string("GameManager: the template ") + kEffectManagerTemplate + " carries no EffectManager");
  } else {
    Log::Error(std::string("GameManager: the template ") + kEffectManagerTemplate +
               " is missing; the stage plays without score pop-ups and particles");
  }

  // 9. The stage being played.
  CurrentStage = CommonDefine::GetCurrentStage();

  // 10. The alien show is hidden until a clear.
  if (AilenFish) AilenFish->SetActive(false);
  if (QuestionMark) QuestionMark->SetActive(false);
}

void GameManager::Start() {
  // 1. Not playing until the player has dropped in.
  IsGameEnd = false;
  IsPlayingGame = false;

  // 2. The HUD of the game scene underneath joins; it lets the fish hub hear the player grow,
  //    hands the effects their label template and warning mark, hands over the score label and
  //    sets up whichever goal counter the scene has.
  Starting(*this);
  if (!_gameUIManager)
    Log::Warning("GameManager: no GameUIManager in the loaded scenes; the stage plays without its HUD");
}

void GameManager::OnDestroy() { Tweens::Kill(this); }

void GameManager::DeclareFields(FieldVisitor& f) {
  f.Field("_limitLeft", _limitLeft);
  f.Field("_limitRight", _limitRight);
  f.Field("_limitTop", _limitTop);
  f.Field("_limitBottom", _limitBottom);
  f.Field("Waterlimit", Waterlimit);
  f.Field("_playerController", _playerController);
  f.Field("QuestionMark", QuestionMark);
  f.Field("AilenFish", AilenFish);
  f.Field("zOrder", zOrder);
}

}  // namespace murkwell
