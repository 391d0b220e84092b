#pragma once
// The autoplay bot: plays the stage of the game scene with the touches a person would make
// (swipe steering, double taps for the suction, the dash key, taps on the continue button),
// chasing fish it may eat and fleeing bigger ones. It continues once after a game over and ends
// the run with a result line. MURKWELL_BOT_DEBUG=1 in the environment prints its state every second.
//
// From the title (stage 0): the bot starts where a person does, taps the mode on the title, waits
// for the stage select's popup and taps play, plays, and on the clear screen taps the next stage;
// after kStagesPerMode stages of normal play it goes back to the title for time attack. A game over
// with no continue left is retried (at most kTriesPerStage plays of a stage). Each stage ends with
// its result line; the run ends after both modes.

#include <optional>
#include <string>

#include "app/AutoplaySight.h"
#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "play/GameManager.h"

namespace murkwell {

class GameManager;
class PlayerController;
class Button;

struct AutoplayResult {
  int stage = 0;
  std::string mode = "normal";
  std::uint64_t seed = 0;
  std::string result = "over";  // "cleared" or "over"
  double seconds = 0;           // game time played
  int score = 0;
  int small = 0, normal = 0, big = 0, starfish = 0, pearlsWhite = 0, pearlsBlack = 0;
  int continues = 0;
  int deaths = 0;              // times the player fish died (eaten, or by a hazard)
  double grewNormal = -1;      // game seconds played when it grew to Normal; -1: never
  double grewBig = -1;         // the same for Big
  // The bonus goal and the clock, when the stage has them.
  int goal = 0;                // fish to eat; 0 when the stage has no goal
  int eaten = 0;               // counted towards it
  bool goalMet = false;
  bool hasClock = false;
  double clockLeft = 0;        // seconds left on the stage's clock when the play ended
  int stunUsed = 0, furyUsed = 0, shieldUsed = 0;  // power-up buttons pressed
  // A boss stage: the boss's lives and how many the bot took.
  bool hasBoss = false;
  int bossLives = 0, bossLivesTaken = 0;
  std::string ToJson() const;
};

class Autoplay final : public EngineModule {
 public:
  // Runs before the input module, so its touches count in the same frame.
  static constexpr int kModuleOrder = -2000;
  // The longest a play may take, in game seconds, before the bot gives up.
  static constexpr double kGiveUpSeconds = 600;

  static constexpr int kStagesPerMode = 3;
  static constexpr int kTriesPerStage = 3;

  // stage 0: the whole run from the title.
  Autoplay(int stage, std::string mode, std::uint64_t seed);
  bool fromTitle() const { return fromTitle_; }

  void BeginFrame() override;
  bool finished() const { return finished_; }
  const AutoplayResult& result() const { return result_; }
  // Ends the play now (the run was stopped from outside): the result reads "over".
  void Conclude();

 private:
  enum class Touch { Up, SuckLift, SuckPress, Pressing, Steering };
  void Steer(GameManager& manager, PlayerController& player);
  Vector2 ChooseDirection(GameManager& manager, PlayerController& player, bool& hunting, float& preyDistance);
  bool TapButton(const char* canvasPart, std::initializer_list<const char*> names);
  // During the mermaid's closing show: swims for the nearest of her pearls while any is in reach.
  bool ChasePearls(GameManager& manager, PlayerController& player);
  // Presses a power-up button when it helps: fury or stun with a bigger fish close, the shield
  // before fleeing from one, fury on a crowd of prey late on a bonus clock.
  void UsePowerUps(PlayerController& player, float nearestThreat, int preyNear);
  void ReadGoal(GameManager* manager);
  // The boss fight (AutoplayBoss.cpp): a heading when the stage's boss asks for one (bite its
  // tail, lead it into a mine, eat the mushrooms of its stun).
  std::optional<Vector2> BossPlan(GameManager& manager, PlayerController& player);
  // The bot's only care for sea mines: the chosen heading, bent round the mines near the fish;
  // with wideBerth (no boss plan steering) near ones are kept well off, and `kept` tells when that
  // took the heading over.
  Vector2 AroundMines(PlayerController& player, Vector2 heading, bool wideBerth, bool& kept) const;
  void ReadBoss();  // the boss's lives, every frame (the last one falls while the bot has no control)
  void ReadTallies(GameManager* manager);
  void Release();
  void Finish(GameManager* manager, const char* result);

  // --- the run from the title ----------------------------------------------------------------
  // The screens between stages; true while they have the bot's attention (no stage to play).
  bool DriveScreens();
  void TitleScreen();
  void SelectScreen();
  void AfterStage();
  // A stage of the run ended: its line is printed and the next step chosen.
  void StageEnded(GameManager* manager, const char* result);
  bool TapNamed(const char* canvasPart, const char* name);
  // The named button under a part whose name contains canvasPart, when it is shown and enabled.
  Button* FindNamed(const char* canvasPart, const char* name) const;
  // Taps the button once it has been shown for a look; true when it was tapped.
  bool TapWhenOffered(const char* canvasPart, const char* name);
  void ResetStage();
  void EndRun();

  // Everything the bot looks up, from one walk a change of the scene graph.
  mutable AutoplaySight sight_;
  const bool debug_;  // MURKWELL_BOT_DEBUG was set when the bot was made
  AutoplayResult result_;
  bool finished_ = false;
  int frame_ = 0;
  Touch touch_ = Touch::Up;
  Vector2 fingerAt_;
  Vector2 fingerTarget_;
  int replanIn_ = 0;
  int nextDashFrame_ = 0;
  bool dashAfterSwipe_ = false;  // dash along the heading being swiped (the boss fight asks)
  bool bossClose_ = false;        // the boss is near: replan every few frames
  Vector2 bossDrag_;             // the boss fight keeps the finger moving this way, for full speed
  int nextSuckFrame_ = 0;
  int tapPending_ = -1;       // frame at which a pressed tap lets go
  bool cleared_ = false;
  bool ended_ = false;
  int endedAtFrame_ = 0;
  int lastContinueFrame_ = -1000;
  double playSeconds_ = 0;
  bool wasDead_ = false;

  bool fromTitle_ = false;
  enum class RunStep { Play, AfterClear, AfterOver, Leaving, Done };
  Ref<GameManager> endedStage_;  // the stage that just ended, until it is gone
  RunStep runStep_ = RunStep::Play;
  bool timeAttackPhase_ = false;
  int clearedInMode_ = 0;
  int triesOfStage_ = 0;
  int waitFrames_ = 0;  // frames the screen after a stage has been shown
  int lookFrames_ = 0;  // frames the button about to be tapped has been shown
  std::string lastScene_;
  int nextPowerUpFrame_ = 0;
  Vector2 fleeing_;  // the last free-swim choice: away from what bites, mines aside
  Vector2 walls_;    // and off the walls
  float nearestThreat_ = 1e9f;
  int preyNear_ = 0;
  bool pearlMode_ = false;  // steering for a pearl at pearlAt_
  Vector2 pearlAt_;
};

}  // namespace murkwell
