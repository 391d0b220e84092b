/*
 * Drives a stage manager from waking to its end on a small stage built in code, and judges it by
 * its public state and by the recorded traces of music, sounds, vibrations, analytics and scene
 * loads. The fixture prepares clips and stored settings, then its loader builds the stage from the
 * parts a test asks for and returns the manager. A test lets the first frame pass, clears the
 * trace so that just its own action is counted, acts, and steps time. Play is switched on by hand
 * where it matters, since loading a stage does not start it.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "core/SceneTransition.h"
#include "creatures/Fish.h"
#include "creatures/StageState.h"
#include "platform/Random.h"
#include "platform/Trace.h"
#include "platform/testing/TraceQueries.h"
#include "platform/data/AssetScenes.h"
#include "platform/render/Layers.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempAssets.h"
#include "platform/testing/TempStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "services/AdsvertMachine.h"
#include "services/SoundManager.h"
#include "stage/StageFixture.h"
#include "ui/EffectManager.h"
#include "ui/GameUIManager.h"

using namespace murkwell;
using namespace murkwell::traced;

namespace {

// What a test stage holds besides the manager, its four edge markers, the water, alien and
// question-mark objects and the two score labels.
enum StagePart { kPlain = 0, kWater = 1, kAlien = 2, kPlayer = 4, kHud = 8 };

// A test may load several stages in a row. Each load replaces the scene, so the manager reference
// has to be taken afresh from every call.
class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each listed name gets a 0.1 s clip, so asking for it leaves a sound record. The fail sound
    // has none, and GameEndActsOnlyWhilePlaying expects the warning about it.
    for (const char* name : AudiosName::All) assets.AddSilentWav(std::string("Audios/") + name, 0.1);
    assets.AddFile("templates/Prefaps/EffectManager.json", R"({"components": [{"type": "EffectManager"}]})");
    // The manager takes its stage number on waking, so this must be stored before a load. Stage 5
    // also fixes the expected song, Music_8, and the "Level_5" analytics names.
    CommonDefine::SetCurrentStage(5);
    // Several tests count vibration records, so the setting is put to a known value.
    CommonDefine::setVibrate(true);
    InstallAssetScenes(h.engine());
    SoundManager::Instance();
    h.Step();  // the sound pool is made on the manager's first frame
  }

  // Loads a stage scene built on the shared stage (stage/StageFixture.h): the manager stands at
  // the origin, edges at x -20..20 and y -8..8. `extra`: more objects, made first.
  GameManager& Load(int parts, teststage::StageParts extra = {}, float maximumExperience = 100) {
    // This registers a builder that runs when the scene is loaded. The captures are copies, so the
    // builder doesn't depend on this call's arguments staying alive.
    teststage::RegisterStage(h, "Stage", {-20, 20, -8, 8}, [=](GameManager& gm) {
      if (extra) extra(gm);
      GameObject& water = Marker("Water", {0, 6, 0});
      GameObject& alien = Marker("Alien", {-7, 2, 0});
      GameObject& question = Marker("Question", {0, 3, 0});
      // A scale other than 1 lets the alien show prove that the mark grows back to its own size
      // and not to a fixed one.
      question.transform().SetLocalScale({0.8f, 0.8f, 1});
      GameObject& scoreText = UiObject("ScoreText");
      // The pop-up template is hidden, so a search among active labels finds the pop-ups and not
      // the template.
      scoreText.SetActive(false);
      Label& scoreTextLabel = scoreText.AddComponent<Label>();
      GameObject& labelScore = UiObject("LabelScore");
      labelScore.transform().SetPosition({-600, 330, 0});
      Label& labelScoreLabel = labelScore.AddComponent<Label>();
      labelScoreLabel.text = "0";
      if (parts & kHud) MakeHud(scoreTextLabel, labelScoreLabel);
      // The maximum experience decides how soon eating clears the stage: with 1, a single small
      // fish is enough.
      if (parts & kPlayer) teststage::AddPlayer(gm, {{3, 1, 0}})._maximumExperience = maximumExperience;
      // The markers exist in every stage, but the manager knows of the water or the alien just
      // when its reference is set here. Leaving out the part tests the manager without it.
      if (parts & kWater) teststage::SetRef(gm, "Waterlimit", &water.transform());
      if (parts & kAlien) {
        teststage::SetRef(gm, "AilenFish", &alien);
        teststage::SetRef(gm, "QuestionMark", &question);
      }
    });

    // Cleared right before the load, so the records of waking are kept and those of SetUp are
    // dropped.
    Trace::ClearRecorded();
    EXPECT_TRUE(h.engine().LoadSceneNow("Stage")) << (h.log.lines.empty() ? "" : h.log.lines.back().text);
    // The ASSERT macros return without a value, which a function returning a reference can't do,
    // so the checks here are EXPECTs.
    GameManager* gm = GameManager::Instance();
    EXPECT_NE(gm, nullptr);
    if (parts & kHud) return *gm;  // the manager takes the HUD's labels on its first frame
    // The HUD would hand these over on the first frame; the test stage has none.
    gm->LblScore = GameObject::Find("LabelScore")->GetComponent<Label>();
    // The template is inactive, hence the lookup that includes inactive objects.
    if (gm->Effects()) gm->Effects()->SetScoreText(FindInactiveLabel("ScoreText"));
    return *gm;
  }

  static GameObject& Marker(const std::string& name, Vector3 at) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(at);
    return go;
  }
  static GameObject& UiObject(const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.SetLayer(Layers::kUI);
    return go;
  }

  // A HUD in dev mode (it loads no stage) with the widgets the manager and its effects take.
  static void MakeHud(Label& scoreText, Label& labelScore) {
    GameObject& warning = UiObject("WarningText");
    Picture& mark = warning.AddComponent<Picture>();
    GameObject& arrow = UiObject("Arrow");
    GameObject& over = UiObject("GameOverCanvas");
    // Both end screens start hidden, because the HUD test looks for each one after its own kind of
    // end.
    over.SetActive(false);
    GameObject& clear = UiObject("GameClearCanvas");
    clear.SetActive(false);
    GameObject& hudObject = UiObject("HUD");
    hudObject.SetActive(false);  // it wakes with its widgets in place
    GameUIManager& hud = hudObject.AddComponent<GameUIManager>();
    hud.IsDevMode = true;
    hud.ScoreText = scoreText;
    hud.LabelScore = labelScore;
    hud.WarningText = mark;
    hud.ArrowObj = arrow;
    hud.GameOverCanvas = over;
    hud.GameClearCanvas = clear;
    hudObject.SetActive(true);
  }

  static Label* FindInactiveLabel(const std::string& name) {
    // The argument true includes inactive objects. The first label on an object of that name wins,
    // and null means there is none.
    for (Label* label : FindObjectsOfType<Label>(true))
      if (label->gameObject().name() == name) return label;
    return nullptr;
  }

  // The engine's unscaled clock, in seconds, to be compared with the "t" value of sound records.
  double Now() { return h.engine().time().unscaledTime; }


  // Members are destroyed in reverse order, so the harness goes first, while the temporary store
  // and assets it was set up with still exist.
  TempStore store;
  TempAssets assets;
  Harness h;
};

// One frame at 60 frames a second, used as the tolerance for events that can only fall on a frame.
constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

// --- wake and start -------------------------------------------------------------------------------

TEST_F(GameManagerTest, WakeTakesTheLimitsFromTheMarkers) {
  for (bool water : {false, true}) {
    SCOPED_TRACE(water ? "with a water surface" : "without a water surface");
    GameManager& gm = Load(water ? kWater : kPlain);
    EXPECT_EQ(gm.LimitHorizontal, Vector2(-20, 20));
    EXPECT_EQ(gm.LimitVertical, Vector2(-8, 8));
    EXPECT_FLOAT_EQ(gm.MiddlePoint, 0);
    // The surface at y 6 lowers the fishes' ceiling from 8 to 6. The stage's own vertical limit
    // stays at 8 either way.
    EXPECT_EQ(gm.GetLimitVerticalForFish(), water ? Vector2(-8, 6) : Vector2(-8, 8));
  }
}

TEST_F(GameManagerTest, WakeStartsTheStageMusicTheWaterAndTheEffects) {
  // The alien part is needed for the two hidden-object checks: the markers are created active, so
  // finding them inactive shows that waking hid them. Everything up to the step below is checked
  // before the first frame.
  GameManager& gm = Load(kAlien);
  EXPECT_EQ(Music(), std::vector<std::string>{"Music_8"});  // stage 5
  auto water = Sounds("SE_WaterFlow");
  ASSERT_EQ(water.size(), 1u);
  EXPECT_EQ(water[0]["loop"], true);
  EXPECT_EQ(Analytics("EnterLevel"), 1);
  EXPECT_EQ(gm.CurrentStage, 5);
  ASSERT_NE(gm.Effects(), nullptr);
  EXPECT_EQ(gm.Effects()->transform().parent(), &gm.transform());
  EXPECT_TRUE(gm.Effects()->gameObject().activeInHierarchy());
  EXPECT_FALSE(gm.AilenFish->activeSelf());
  EXPECT_FALSE(gm.QuestionMark->activeSelf());

  h.Step();
  EXPECT_FALSE(gm.IsPlayingGame) << "play begins only when the player has dropped in";
  EXPECT_FALSE(gm.IsGameEnd);
}

TEST_F(GameManagerTest, AMissingEdgeMarkerIsNamedAndThePlayGoesOn) {
  // This scene comes from an asset file and holds nothing but the manager, so all four markers are
  // missing.
  assets.AddFile("scenes/Broken.json", R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]}]})");
  ASSERT_TRUE(h.engine().LoadSceneNow("Broken"));
  EXPECT_TRUE(h.log.Contains("an edge marker (_limitLeft, _limitRight, _limitTop, _limitBottom) is missing", LogLevel::Error));
  // A few frames are run to show that the manager's updates cope without the limits.
  h.Step(3);
  ASSERT_NE(GameManager::Instance(), nullptr);
}

TEST_F(GameManagerTest, StageMusicFollowsTheStoredStage) {
  // The empty key holds numbers outside 1 to 60, for which no song is named.
  const std::map<std::string, std::vector<int>> table = {
      {"Music_3", {1, 9, 13, 22, 41, 49}},
      {"Music_4", {2, 6, 24, 31, 32, 39, 50, 58}},
      {"Music_8", {3, 5, 26, 30, 38, 40}},
      {"Music_1", {4, 7, 12, 15, 20, 25, 28, 33, 36}},
      {"Music_5", {11, 14, 17, 18, 19, 27, 34, 42, 52, 53}},
      {"Music_10", {45, 48, 51, 57, 60}},
      {"Music_6", {8, 10, 16, 21, 23, 29, 35, 37, 43, 44, 46, 47, 54, 55, 56, 59}},
      {"", {-1, 0, 61, 100}},
  };
  GameManager& gm = Load(kPlain);
  int covered = 0;
  for (const auto& [music, stages] : table) {
    for (int stage : stages) {
      // The same manager answers for every stage, so the lookup must read the stored number on
      // each call and not the one it took on waking.
      CommonDefine::SetCurrentStage(stage);
      EXPECT_EQ(gm.GetBgmNameByLevel(), music) << "stage " << stage;
      // Just stages 1 to 60 are counted. A stage listed under two songs would already fail the
      // comparison above for one of them.
      covered += stage >= 1 && stage <= 60 ? 1 : 0;
    }
  }
  EXPECT_EQ(covered, 60) << "the table above names every stage once";

  // The HUD's music switch restarts the stage music through PlayBGMMusic.
  CommonDefine::SetCurrentStage(54);
  Trace::ClearRecorded();
  // The running song is stopped before the new one starts, so the trace shows "stop" first, then
  // stage 54's song.
  gm.PlayBGMMusic();
  EXPECT_EQ(Music(), (std::vector<std::string>{"stop", "Music_6"}));
}

// --- scoring and eat sounds -----------------------------------------------------------------------

TEST_F(GameManagerTest, EachSizeIsHeardAQuarterSecondAfterItsBite) {
  GameManager& gm = Load(kPlain);
  h.Step();
  Trace::ClearRecorded();

  const double smallBite = Now();
  gm.AddScore(FishSize::Small);
  // Six frames are 0.1 s, so the second bite falls inside the first one's wait. The sounds are due
  // 0.25 s and 0.35 s after the first bite, which shows that each size keeps its own delay.
  h.Step(6);
  const double normalBite = Now();
  gm.AddScore(FishSize::Normal);
  h.StepSeconds(1);

  auto small = Sounds("SE_Eat_Small");
  auto normal = Sounds("SE_Eat_Normal");
  ASSERT_EQ(small.size(), 1u);
  ASSERT_EQ(normal.size(), 1u);
  EXPECT_NEAR(small[0]["t"].get<double>() - smallBite, 0.25, kFrame + 1e-4);
  EXPECT_NEAR(normal[0]["t"].get<double>() - normalBite, 0.25, kFrame + 1e-4);
  // The "before" sound comes once per bite, whatever the size, while the size's own sound is the
  // delayed one.
  EXPECT_EQ(Sounds("SE_Eat_Before").size(), 2u);
  EXPECT_TRUE(Sounds("SE_Eat_Big").empty());

  // The peek vibration comes with the Normal sound only.
  auto vibrations = Trace::Recorded("vibration");
  ASSERT_EQ(vibrations.size(), 1u);
  EXPECT_EQ(vibrations[0]["frame"], normal[0]["frame"]);
  // 10 for the small fish and 20 for the normal one.
  EXPECT_EQ(gm.GetScore(), 30);
  EXPECT_EQ(gm.GetFishNumber(FishSize::Small), 1);
  EXPECT_EQ(gm.GetFishNumber(FishSize::Normal), 1);
}

TEST_F(GameManagerTest, ABurstOfBitesIsHeardOncePerSize) {
  GameManager& gm = Load(kPlain);
  h.Step();
  Trace::ClearRecorded();

  // Bites two frames apart put the fifth 8 frames, about 0.13 s, after the first. All five fall
  // inside the quarter-second wait and share one sound, yet each is tallied and has its own
  // "before" sound.
  for (int i = 0; i < 5; ++i) {
    gm.AddScore(FishSize::Small);
    h.Step(2);
  }
  gm.AddScore(FishSize::Big);
  h.StepSeconds(0.5f);
  EXPECT_EQ(gm.GetFishNumber(FishSize::Small), 5);
  EXPECT_EQ(gm.GetFishNumber(FishSize::Big), 1);
  EXPECT_EQ(Sounds("SE_Eat_Small").size(), 1u);
  EXPECT_EQ(Sounds("SE_Eat_Big").size(), 1u);
  EXPECT_EQ(Sounds("SE_Eat_Before").size(), 6u);

  // Once the sound has played, the next bite is heard again.
  gm.AddScore(FishSize::Small);
  h.StepSeconds(0.5f);
  EXPECT_EQ(Sounds("SE_Eat_Small").size(), 2u);
  // Six small fish at 10 and one big at 30 make 90: merging the sounds doesn't merge the scores.
  EXPECT_EQ(gm.GetScore(), 6 * 10 + 30);
}

TEST_F(GameManagerTest, AMonsterScoresFortyButIsNeitherTalliedNorHeard) {
  GameManager& gm = Load(kPlain);
  h.Step();
  Trace::ClearRecorded();
  gm.AddScore(FishSize::Monster);
  h.StepSeconds(1);
  EXPECT_EQ(gm.GetScore(), 40);
  EXPECT_EQ(Sounds("SE_Eat_Before").size(), 1u);
  for (const char* eat : {"SE_Eat_Small", "SE_Eat_Normal", "SE_Eat_Big"}) EXPECT_TRUE(Sounds(eat).empty()) << eat;
  for (FishSize size : {FishSize::Small, FishSize::Normal, FishSize::Big, FishSize::Monster})
    EXPECT_EQ(gm.GetFishNumber(size), 0);
}

TEST_F(GameManagerTest, TheScoreNeverGoesBelowZero) {
  struct Case {
    int start, add, expected;
  };
  // 25 - 40 would be -15 and is held at 0. 5 - 5 lands on 0 exactly, and 10 - 3 shows that a loss
  // within the score is taken in full.
  for (Case c : {Case{25, -40, 0}, Case{0, 10, 10}, Case{5, -5, 0}, Case{10, -3, 7}}) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.add));
    GameManager& gm = Load(kPlain);
    h.Step();
    if (c.start) gm.AddScore(c.start);
    gm.AddScore(c.add);
    EXPECT_EQ(gm.GetScore(), c.expected);
  }

  // The needle's pop-up shows what was lost, not what was left.
  GameManager& gm = Load(kPlain);
  h.Step();
  gm.AddScore(25);
  gm.AddScore(-40);
  h.Step();
  bool shown = false;
  // The score label is left out by name, so a match has to come from the pop-up. The score was 25,
  // so "-40" is the amount asked for, neither the 25 really lost nor the 0 left.
  for (Label* label : FindObjectsOfType<Label>())
    shown = shown || (label->gameObject().name() != "LabelScore" && label->text == "-40");
  EXPECT_TRUE(shown);
}

TEST_F(GameManagerTest, TheScoreLabelShowsTheScoreWhenThePopUpLands) {
  GameManager& gm = Load(kPlain);
  h.Step();
  gm.AddScore(FishSize::Small);
  // The score itself changes at the bite, but its label waits for the pop-up to land, between 1.3
  // s and 1.5 s later.
  h.StepSeconds(1.3f);
  EXPECT_EQ(gm.LblScore->text, "0") << "the pop-up is still flying";
  h.StepSeconds(0.2f);
  EXPECT_EQ(gm.LblScore->text, "10");

  // The score is 17 at once. The call below writes it to the label without waiting for the second
  // pop-up.
  gm.AddScore(7);
  gm.UpdateScore(12345);
  EXPECT_EQ(gm.LblScore->text, "17") << "UpdateScore writes the score, not its argument";
}

TEST_F(GameManagerTest, PickupsAndBonusesGoOnTheirTallies) {
  GameManager& gm = Load(kPlain);
  h.Step();
  Trace::ClearRecorded();
  gm.GetItem(ItemType::StarFish, {1, 1, 0});
  gm.GetItem(ItemType::Pearl, {1, 1, 0});
  gm.GetItem(ItemType::Shield, {1, 1, 0});
  // Of the three items, just the star fish counts on this tally.
  EXPECT_EQ(gm.GetTotalStarfish(), 1);
  gm.AddEffectGetTimer({0, 0, 0}, 5);
  EXPECT_EQ(gm.GetTotalStarfish(), 2) << "a time item counts on the star-fish tally";
  gm.AddPearl(true);
  gm.AddPearl(false);
  gm.AddPearl(false);
  EXPECT_EQ(gm.TotalPearlBlack, 1);
  EXPECT_EQ(gm.TotalPearlWhite, 2);

  gm.AddSchoolBonus();
  // Exactly 500 also shows that the items, the time bonus and the pearls above added nothing to
  // the score.
  EXPECT_EQ(gm.GetScore(), 500);
  EXPECT_EQ(Sounds("SE_SchoolEat").size(), 1u);
  h.Step();
  bool bonusText = false;
  for (Label* label : FindObjectsOfType<Label>()) bonusText = bonusText || label->text == "SCHOOL BONUS";
  EXPECT_TRUE(bonusText);
}

// --- the end of the stage ---------------------------------------------------------------------------

TEST_F(GameManagerTest, TheFirstEndWins) {
  for (bool clearFirst : {true, false}) {
    SCOPED_TRACE(clearFirst ? "clear, then over" : "over, then clear");
    // A fresh stage for each order, because an ended stage ignores further ends.
    GameManager& gm = Load(kPlain);
    h.Step();
    std::vector<bool> ends;
    gm.OnGameEnd.Add([&ends](bool cleared) { ends.push_back(cleared); });
    Trace::ClearRecorded();

    if (clearFirst) {
      gm.GameClear();
      gm.GameClear();
      gm.GameOver();
    } else {
      gm.GameOver();
      gm.GameOver();
      gm.GameClear();
    }
    // The extra second gives delayed effects time to show up, so the counts below also rule out a
    // late second end.
    h.StepSeconds(1);

    EXPECT_EQ(ends, std::vector<bool>{clearFirst});
    EXPECT_TRUE(gm.IsGameEnd);
    EXPECT_FALSE(gm.IsPlayingGame);
    EXPECT_EQ(Analytics("GameClear"), clearFirst ? 1 : 0);
    EXPECT_EQ(Analytics("Game_GameClear_Level_5"), clearFirst ? 1 : 0);
    EXPECT_EQ(Analytics("GameOver"), clearFirst ? 0 : 1);
    EXPECT_EQ(Analytics("Game_Over_Level_5"), clearFirst ? 0 : 1);
    EXPECT_EQ(Sounds("SE_GameOver").size(), clearFirst ? 0u : 1u);
    EXPECT_EQ(Trace::Recorded("vibration").size(), clearFirst ? 1u : 0u) << "one Success vibration at a clear";
  }
}

TEST_F(GameManagerTest, TheAlienShowEndsInTheClearLayoutNineSecondsIn) {
  GameManager& gm = Load(kAlien);
  h.Step();
  // Set by hand, so that the end of the show can be seen to switch it off.
  gm.IsPlayingGame = true;
  Trace::ClearRecorded();
  gm.GameClear();
  EXPECT_TRUE(gm.IsGameEnd);
  EXPECT_TRUE(gm.IsPlayingGame) << "play goes on through the show";
  EXPECT_TRUE(gm.AilenFish->activeSelf());
  EXPECT_EQ(Music(), (std::vector<std::string>{"stop", "Music_10"}));

  // The checks fall at 1.9, 2.3, 4.3, 8.9, 9.1 and 10.6 s after the clear. Each pair around a
  // change brackets it, such as 8.9 and 9.1 for the layout at nine seconds.
  h.StepSeconds(1.9f);
  EXPECT_FALSE(gm.QuestionMark->activeSelf());
  h.StepSeconds(0.4f);  // 2.3 s: popped up and grown back to its own size
  EXPECT_TRUE(gm.QuestionMark->activeSelf());
  EXPECT_NEAR(gm.QuestionMark->transform().localScale().x, 0.8f, 1e-4);

  // Called 2.3 s in. If it restarted the show, the end would move to about 11.3 s and the check at
  // 9.1 s would fail.
  gm.GameClear();  // a second clear during the show changes nothing
  h.StepSeconds(2.0f);
  EXPECT_FALSE(gm.QuestionMark->activeSelf());
  EXPECT_EQ(Analytics("GameClear"), 1);

  h.StepSeconds(4.6f);  // 8.9 s
  EXPECT_TRUE(gm.IsPlayingGame);
  h.StepSeconds(0.2f);  // 9.1 s
  EXPECT_FALSE(gm.IsPlayingGame);
  EXPECT_EQ(Music().back(), "stop");
  // The alien starts at x -7 and stops at 7. The layout doesn't wait for it: at 9.1 s it is past
  // the middle, and it arrives by 10.6 s.
  EXPECT_GT(gm.AilenFish->transform().localPosition().x, 0) << "still swimming across";
  EXPECT_LT(gm.AilenFish->transform().localPosition().x, 7);
  h.StepSeconds(1.5f);
  EXPECT_NEAR(gm.AilenFish->transform().localPosition().x, 7, 1e-4);
}

TEST_F(GameManagerTest, TheClearInsideTheBiteComesBeforeItsScore) {
  // The bite road: the mouth has the player eat the fish (its experience fills the stage, which
  // clears at once), then has the manager score the fish.
  GameManager& gm = Load(kPlayer, {}, 1);
  h.Step();
  gm.IsPlayingGame = true;
  // -1 tells a listener that was never called from one that read a true zero.
  int scoreAtClear = -1, tallyAtClear = -1;
  gm.OnGameEnd.Add([&](bool) {
    scoreAtClear = gm.GetScore();
    tallyAtClear = gm.GetFishNumber(FishSize::Small);
  });

  // The clear is raised inside this call, so listeners run before the fish is scored. Code that
  // needs the final score or tally must read it later, not in the end event.
  gm.Player()->EataFish(FishSize::Small);
  gm.AddScore(FishSize::Small);

  EXPECT_EQ(scoreAtClear, 0);
  EXPECT_EQ(tallyAtClear, 0);
  EXPECT_TRUE(gm.IsGameEnd);
  EXPECT_EQ(gm.GetScore(), 10) << "the last bite still scores";
  EXPECT_EQ(gm.GetFishNumber(FishSize::Small), 1) << "and is on the tally the clear screen reads";

  // Without a mermaid the player brings the clear layout a second later.
  h.StepSeconds(0.9f);
  // The stage has ended, yet play stays on until the clear layout comes, so the two flags differ
  // for about a second.
  EXPECT_TRUE(gm.IsPlayingGame);
  h.StepSeconds(0.2f);
  EXPECT_FALSE(gm.IsPlayingGame);
  gm.GameOver();
  EXPECT_EQ(Analytics("GameOver"), 0) << "a death finishing after the clear is ignored";
}

TEST_F(GameManagerTest, GameOverThenReviveBringsPlayBack) {
  GameManager& gm = Load(kPlayer);
  h.Step();
  gm.IsPlayingGame = true;
  Trace::ClearRecorded();

  gm.GameOver();
  EXPECT_FALSE(gm.IsPlayingGame);
  EXPECT_TRUE(gm.IsGameEnd);
  EXPECT_FALSE(gm.Player()->gameObject().activeSelf());
  // A game over pauses the song instead of stopping it, so that a continue can resume it where it
  // was.
  EXPECT_EQ(Music(), std::vector<std::string>{"pause"});
  EXPECT_EQ(Sounds("SE_GameOver").size(), 1u);
  bool waterStopped = false;
  // The end of a loop is a sound record with a "stop" key, so the raw records are searched here.
  for (auto& r : Trace::Recorded("sound")) waterStopped = waterStopped || (r["name"] == "SE_WaterFlow" && r.contains("stop"));
  EXPECT_TRUE(waterStopped);

  Trace::ClearRecorded();
  gm.RevivePlayer();
  EXPECT_TRUE(gm.IsPlayingGame) << "at once, before the player has landed";
  EXPECT_FALSE(gm.IsGameEnd);
  EXPECT_TRUE(gm.Player()->gameObject().activeSelf());
  EXPECT_EQ(Music(), std::vector<std::string>{"resume"});
  // Unlike the song, the water sound was stopped, so the revive has to start it again as a new
  // loop.
  auto water = Sounds("SE_WaterFlow");
  ASSERT_EQ(water.size(), 1u);
  EXPECT_EQ(water[0]["loop"], true);
}

TEST_F(GameManagerTest, ReviveMovesBiggerFishCloseToTheManagerAside) {
  // The player is Small; the manager stands at the origin.
  const teststage::StageParts fish = [](GameManager&) {
    // 4.9 is just inside the 5 unit radius. The point (3, 4) is exactly 5 away and must stay, so
    // the comparison is a strict "less than". The small fish is well inside but no bigger than the
    // player.
    const std::tuple<const char*, Vector3, FishSize> kinds[] = {{"BigNear", {4.9f, 0, 0}, FishSize::Big},
                                                                {"BigAtFive", {3, 4, 0}, FishSize::Big},
                                                                {"SmallNear", {1, 0, 0}, FishSize::Small}};
    for (const auto& [name, at, size] : kinds) {
      GameObject& go = GameObject::Create(name);
      go.SetTag("Fish");
      go.transform().SetPosition(at);
      auto body = std::make_unique<Fish>();
      // With its component disabled a fish doesn't swim by itself, so a changed position is the
      // revive's doing.
      body->SetEnabled(false);
      body->_fishSize = size;
      go.AddComponent(std::move(body));
    }
  };
  // The side is drawn at random, so several seeds are tried and either result is accepted: 4.9 -
  // 10 = -5.1 or 4.9 + 10 = 14.9.
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    GameManager& gm = Load(kPlayer, fish);
    h.Step();
    gm.GameOver();
    // Seeded right before the revive, so random draws made while loading don't change the outcome.
    Random::Seed(seed);
    gm.RevivePlayer();

    const float nearX = GameObject::Find("BigNear")->transform().position().x;
    EXPECT_TRUE(std::abs(nearX - (4.9f - 10)) < 1e-4 || std::abs(nearX - (4.9f + 10)) < 1e-4) << nearX;
    EXPECT_EQ(GameObject::Find("BigAtFive")->transform().position(), Vector3(3, 4, 0)) << "5 units away stays";
    EXPECT_EQ(GameObject::Find("SmallNear")->transform().position(), Vector3(1, 0, 0)) << "edible fish stay";
  }
}

TEST_F(GameManagerTest, GameEndActsOnlyWhilePlaying) {
  GameManager& gm = Load(kPlain);
  h.Step();
  Trace::ClearRecorded();
  // A loaded stage isn't playing yet, so this first call meets the idle case.
  gm.GameEnd();
  EXPECT_TRUE(Music().empty()) << "not playing: nothing happens";

  gm.IsPlayingGame = true;
  gm.GameEnd();
  EXPECT_FALSE(gm.IsPlayingGame);
  EXPECT_EQ(Music(), std::vector<std::string>{"stop"});
  EXPECT_TRUE(h.log.Contains("SE_Fail", LogLevel::Warning)) << "the fail sound is asked for and has no clip";
  EXPECT_FALSE(gm.IsGameEnd) << "it is no game over";
}

TEST_F(GameManagerTest, ButtonsOfTheStageScene) {
  struct Case {
    GameMode mode;
    const char* scene;
  };
  for (Case c : {Case{GameMode::Normal, "GameScene"}, Case{GameMode::TimeAttack, "GameScene_Attack"}}) {
    SCOPED_TRACE(c.scene);
    // Empty scenes under both names give the retry a target. The wrong one exists too, so choosing
    // it would show in the trace.
    for (const char* scene : {"GameScene", "GameScene_Attack"}) h.engine().RegisterScene(scene, [](Scene&) {});
    GameManager& gm = Load(kPlain);
    h.Step();
    // The mode is read when the button is touched, so setting it after the load is enough.
    AdsvertMachine::Instance()->CurrentGameMode = c.mode;
    Trace::ClearRecorded();
    gm.RetryTouched();
    EXPECT_EQ(Sounds("SE_Button").size(), 1u);
    // The scene record follows the touch with a delay, so the test waits up to 3 s for it.
    ASSERT_TRUE(h.StepUntil([&] { return !Trace::Recorded("scene").empty(); }, 3));
    EXPECT_EQ(Trace::Recorded("scene")[0]["name"], c.scene);
    // This object is shared beyond the stage, so the mode is put back before later tests use it.
    AdsvertMachine::Instance()->CurrentGameMode = GameMode::Normal;
    h.StepSeconds(2);  // let the fade clear
  }

  GameManager& gm = Load(kPlain);
  h.Step();
  gm.TapStartTouched();
  EXPECT_TRUE(gm.IsPlayingGame);
  // Cleared after the start tap, so the two sounds counted belong to the rank and rate buttons.
  Trace::ClearRecorded();
  gm.RankTouched();
  gm.RateTouched();
  EXPECT_EQ(Sounds("SE_Button").size(), 2u);
}

TEST_F(GameManagerTest, TheHudGetsTheScoreTheGrowthAndBothEndScreens) {
  GameManager& gm = Load(kHud | kPlayer);
  // Needed before any check below: with a HUD the loader sets no labels, and the manager takes
  // them on this frame.
  h.Step();
  GameUIManager* hud = gm.UIManager();
  ASSERT_NE(hud, nullptr);

  // The first frame wires the HUD's widgets into the manager and the effects.
  EXPECT_EQ(gm.LblScore, hud->LabelScore);
  EXPECT_EQ(gm.Effects()->ScoreTextTemplate(), hud->ScoreText.get());
  EXPECT_EQ(gm.Effects()->WarningMarkTemplate(), hud->WarningText.get());
  EXPECT_FALSE(hud->WarningText->gameObject().activeSelf()) << "the mark template waits hidden";
  EXPECT_FALSE(hud->ArrowObj->activeSelf());
  EXPECT_EQ(gm.Player()->Uplevel.Count(), 1u) << "the fish hub hears the player grow";

  gm.AddScore(FishSize::Normal);
  h.StepSeconds(1.5f);
  EXPECT_EQ(hud->LabelScore->text, "20");

  // A game over, a continue, then the clear: each end shows its own screen.
  std::vector<bool> ends;
  gm.OnGameEnd.Add([&ends](bool cleared) { ends.push_back(cleared); });
  gm.GameOver();
  EXPECT_TRUE(GameObject::Find("GameOverCanvas"));
  gm.RevivePlayer();
  h.StepSeconds(3);
  gm.GameClear();
  // With no mermaid on this stage the clear layout comes a second after the clear, so 1.1 s is
  // just past it.
  h.StepSeconds(1.1f);
  EXPECT_TRUE(GameObject::Find("GameClearCanvas"));
  // Two ends in one stage are possible because the revive reopens it. "The first end wins" holds
  // until then.
  EXPECT_EQ(ends, (std::vector<bool>{false, true}));
}

// The title screen has fish (and their mouths) but no stage: asking for the stage there is quiet.
TEST_F(GameManagerTest, AScreenWithoutAStageAnswersNoStageWithoutAnError) {
  // No stage has been loaded here, just the bare engine.
  h.Step();
  EXPECT_EQ(StageState::Current(), nullptr);
  EXPECT_FALSE(h.log.Contains("is nothing", LogLevel::Error));
  GameManager& gm = Load(0);
  // The earlier empty answer must not be remembered, or the stage loaded since would stay unseen.
  EXPECT_EQ(StageState::Current(), &gm) << "a stage loaded later is found";
}
