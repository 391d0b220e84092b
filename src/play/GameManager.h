#pragma once
// The manager of one play of one stage. Every stage scene ("Game_1" .. "Game_60") holds one; the
// rest of the stage reaches it as GameManager::Instance(). It keeps the score and the tallies of
// what was eaten, the stage's movement limits and the stage music, the two flags everybody asks
// (IsPlayingGame, IsGameEnd), and the end of the stage: the clear with its closing show, the
// game over and the revive after a continue. The player reports to it; creatures see it only as
// their StageState. The HUD and the effects listen to it: the effects copy it makes at wake joins
// it, the HUD joins when it hears Starting; both then hear the events below, so the manager never
// needs their classes.

#include <cstdint>
#include <string>

#include "core/SharedTypes.h"
#include "core/Singleton.h"
#include "creatures/StageState.h"
#include "platform/Event.h"
#include "platform/Math.h"

namespace murkwell {

class PlayerController;
class GameUIManager;
class EffectManager;
class Label;

class GameManager : public ComponentOf<GameManager, SingletonBehaviour<GameManager>>, public StageState {
 public:
  static constexpr const char* kTypeName = "GameManager";

  // --- fields, in their declared order --------------------------------------------------------
  Ref<Label> LblScore;          // the HUD's score label, handed over by the HUD at start
  // IsPlayingGame, IsGameEnd, LimitHorizontal, LimitVertical and MiddlePoint: see StageState.
  Event<bool> OnGameEnd;        // true at a clear, false at a game over
 private:
  std::int32_t _score = 0;      // never below 0
  std::int32_t _totalFishSmall = 0;
  std::int32_t _totalFishNormal = 0;
  std::int32_t _totalFishBig = 0;
  std::int32_t _totalStarfish = 0;
 public:
  std::int32_t TotalPearlWhite = 0;
  std::int32_t TotalPearlBlack = 0;
 private:
  Ref<Transform> _limitLeft;    // scene data: markers of the stage's edges
  Ref<Transform> _limitRight;
  Ref<Transform> _limitTop;
  Ref<Transform> _limitBottom;
 public:
  Ref<Transform> Waterlimit;    // scene data, may be absent: the water surface
 private:
  Ref<PlayerController> _playerController;  // scene data
  Ref<GameUIManager> _gameUIManager;        // joined at start
  Ref<EffectManager> _effectManager;        // made at wake from "Prefaps/EffectManager"; joins then
  bool _shouldPlaySoundEatSmall = true;     // true: no eat sound of that size is pending
  bool _shouldPlaySoundEatNormal = true;
  bool _shouldPlaySoundEatBig = true;
 public:
  std::int32_t CurrentStage = 0;  // the stored current stage, read at wake
  Ref<GameObject> QuestionMark;   // scene data, may be absent: the alien show's question mark
  Ref<GameObject> AilenFish;      // scene data, may be absent: its presence picks the alien show
  std::int32_t zOrder = 2;        // next sorting order for a spawned fish

  // --- queries ----------------------------------------------------------------------------------
  PlayerController* Player() const;
  GameUIManager* UIManager() const;
  EffectManager* Effects() const;
  int GetScore() const { return _score; }
  // Writes the current score (not `value`) into the score label.
  void UpdateScore(int value);
  // Normal and Small give their own tally; every other size the Big tally.
  int GetFishNumber(FishSize size) const;
  int GetTotalStarfish() const { return _totalStarfish; }
  void SetTotalStarfish(int value) { _totalStarfish = value; }
  // (bottom, water surface) when the stage has a surface marker, else LimitVertical.
  Vector2 GetLimitVerticalForFish() const override;
  bool HasWaterSurface() const override { return static_cast<bool>(Waterlimit); }

  // --- who listens ------------------------------------------------------------------------------
  // Raised by every manager as it starts: the HUD of the game scene answers with JoinHud and
  // takes over its part of the start (the score label, the effects' templates, the counters).
  static inline Event<GameManager&> Starting;
  void JoinHud(Ref<GameUIManager> hud);
  void JoinEffects(Ref<EffectManager> effects);

  // Heard by the effects.
  Event<Vector3, Vector3, int, FishSize> ScorePopped;  // (from, score label's local position, points, size)
  Event<Vector3> FishParticle;                         // an eat burst at a world point
  Event<Vector3> PearlParticle;                        // a pearl burst at a world point
  Event<Vector3, std::string, Color, float> TextPopped;              // (at, text, colour, scale)
  Event<Vector3, Vector3, std::string, float> TextFlown;             // (from, to, text, factor)
  Event<Vector3, Vector3, std::string, Color, float> TextFaded;      // (from, to, text, colour, scale)
  Event<Transform&> MonsterWarned;                                   // a big fish near the edge
  // Heard by the HUD.
  Event<float> GrownProcessChanged;
  Event<float> AbilityProcessChanged;
  Event<int, int> FrenzyTextChanged;                   // (frenzyLevel, currentLevel)
  Event<> TutorialAsked;
  Event<> GameClearShown;
  Event<bool> GameOverShown;

  // --- scoring and tallies ----------------------------------------------------------------------
  // score = max(0, score + value), with a pop-up of `value` from the player.
  void AddScore(int value);
  // 10 x (size + 1) points for a fish eaten by the player's mouth.
  void AddScore(FishSize fish);
  // The same, with the pop-up and the eat particle starting at `fromPos`.
  void AddScore(FishSize fish, Vector3 fromPos);
  // Tallies a Small, Normal or Big fish and schedules its eat sound: at most one per size pending.
  void CountFish(FishSize fish);
  void AddSchoolBonus();
  void GetItem(ItemType type, Vector3 atPos);
  void AddStarFishBonus(Vector3 atPos);
  void AddPearl(bool isBlack);
  void AddEffectGetTimer(Vector3 toPostion, int timeAdd);
  void AddText(const std::string& text, Color color, float scale);
  void UpdateLabelScore(int scoreValue);
  void ShowMonsterWarning(Transform& target) override;

  // --- raised for the HUD ----------------------------------------------------------------------
  void UpdateGrownProcess(float percent);
  void UpdateAbilityProcess(float percent);
  void UpdateFrenzyText(int frenzyLevel, int currentLevel);
  void CheckShowTutorial();

  // --- stage flow -------------------------------------------------------------------------------
  void GameClear() override;
  void GameOver();
  void ShowGameClearLayout();
  void RevivePlayer();
  Routine ShowAilenFish();
  void PlayBGMMusic();
  // The stage music by the stored current stage; "" outside 1..60.
  std::string GetBgmNameByLevel() const;
  // Authoring aid: every SpawnFish among the children fetches its points. Defined with the
  // spawners (spawning/SpawnFish.cpp), which know what fetching is.
  void FetchSpawnFishs();

  // --- handlers a stage scene may bind to its own buttons --------------------------------------
  void TapStartTouched();
  void RetryTouched();
  void RateTouched();
  void RankTouched();
  void GameEnd();

  // --- lifecycle --------------------------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Vector3 PlayerPosition() const;      // the manager's own position when the stage has no player
  Vector3 ScoreLabelPosition() const;  // local position of LblScore, where pop-ups fly to
};

}  // namespace murkwell
