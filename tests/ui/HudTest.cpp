/*
 * Checks that the HUD shows what the stage hands it: the start state and wiring, the bars and
 * frenzy words, the row of fish portraits, and the game-over and clear screens. A test opens a
 * stage through HudStage, acts through the GameManager, the player or a button, and reads the
 * result off pictures and labels found by name. The hub reads its data when the scene opens, so a
 * test with its own HubData writes the file before calling Open. The helpers count from 0 while
 * the object names count from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/data/Resources.h"
#include "platform/Time.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Toggle.h"
#include "ui/FishHubController.h"
#include "ui/FishOnHub.h"
#include "ui/HudStage.h"

using namespace murkwell;
using namespace murkwell::hudtest;

namespace {

class HudTest : public HudStage {
 protected:
  // Slot(0) is the object "Fish1", the leftmost portrait.
  Picture* Slot(int k) { return Named("Fish" + std::to_string(k + 1))->GetComponent<Picture>(); }
  // Warning mark k rides on slot k + 1.
  GameObject* Mark(int k) { return Child(*Named("Fish" + std::to_string(k + 2)), "Warning"); }
  static bool Grey(const Picture* p) { return p->color == Color(0.5f, 0.5f, 0.5f, 1); }

  Label* Frenzy(int i) { return Named("Frenzy" + std::to_string(i + 1))->GetComponent<Label>(); }
  // Searched inside the named bar, because both bars have a child called "Fill".
  Picture* Fill(const char* bar) { return Child(*Named(bar), "Fill")->GetComponent<Picture>(); }
  Button* ContinueButton() { return Named("ContinueButton")->GetComponent<Button>(); }
  std::string ContinueLeft() { return Named("ContinueLeft")->GetComponent<Label>()->text; }
  // Looks at the whole chain of parents, so an object that is itself active still counts as hidden
  // under an inactive panel.
  bool Shown(const char* name) { return Named(name)->activeInHierarchy(); }

  // Matches part of the line, at error level only, over everything logged since the lines were
  // last cleared.
  bool HasError(const std::string& text) const {
    for (auto& line : h.log.lines)
      if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) return true;
    return false;
  }
};

// --- start of the game scene ------------------------------------------------------------------

TEST_F(HudTest, TheStoredStageIsLoadedOnTopOfTheGameScene) {
  for (const char* scene : {"GameScene", "GameScene_Attack"}) {
    SCOPED_TRACE(scene);
    Open(7, scene);
    std::vector<TraceRecord> loads;
    for (auto& r : Trace::Recorded("scene"))
      if (r["name"] == "Game_7") loads.push_back(r);
    // Open clears the trace before it loads, so this covers one opening only. A second record
    // would mean the stage was laid over the scene twice.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]["mode"], "additive");
    ASSERT_NE(h.engine().GetSceneByName(scene), nullptr);  // the game scene stays underneath
    EXPECT_EQ(gm->UIManager(), hud);
  }
}

TEST_F(HudTest, DevModeLoadsNoStage) {
  assets.AddFile("scenes/DevScene.json", R"({"objects": [
    {"template": "Prefaps/UI/GameHUD", "components": [{"type": "GameUIManager", "IsDevMode": true}]}]})");
  // The stage is registered although it must not load; otherwise its absence would prove nothing.
  // Open is not used here, since it waits for a stage to find the HUD.
  AddStage(2);
  CommonDefine::SetCurrentStage(2);
  Trace::ClearRecorded();
  ASSERT_TRUE(h.engine().LoadSceneNow("DevScene"));
  h.Step(5);
  EXPECT_EQ(h.engine().GetSceneByName("Game_2"), nullptr);
  // The scene lookup above shows that the stage is not loaded now; the trace shows that no load of
  // it was recorded in between either.
  for (auto& r : Trace::Recorded("scene")) EXPECT_NE(r["name"], "Game_2");
}

TEST_F(HudTest, StartShowsEmptyBarsOneContinueAndNoPanels) {
  Open(2);
  EXPECT_FLOAT_EQ(Fill("GrowthBar")->fillAmount, 0);
  EXPECT_FLOAT_EQ(Fill("AbilityBar")->fillAmount, 0);
  EXPECT_EQ(hud->StartAbilityColor, Color(1, 0, 0, 1));
  EXPECT_EQ(hud->CurrentTimeGameOver(), 1);
  EXPECT_EQ(ContinueLeft(), "x1");
  for (const char* panel : {"OptionPanel", "GameOverCanvas", "GameClearCanvas", "TutorialPanel"})
    EXPECT_FALSE(Shown(panel)) << panel;
  EXPECT_TRUE(Shown("FishHub"));
}

// Every reference field of a component that is left empty, by name (list elements as "name[i]").
class EmptyRefs : public FieldWalker {
 public:
  std::vector<std::string> empty;

  void Reference(const char* name, const RefField& ref) override {
    // List elements arrive without a name and are numbered from the list being walked: an empty
    // third element of ListFrenzyText is reported as "ListFrenzyText[2]".
    const std::string field = name ? name : list_ + "[" + std::to_string(index_++) + "]";
    if (!ref.get(ref.slot)) empty.push_back(field);
  }
  bool BeginStruct(const char*) override { return false; }
  // Restarts the numbering for each list. The size goes back unchanged, since this walker only
  // reads.
  std::size_t BeginList(const char* name, std::size_t currentSize) override {
    list_ = name ? name : "";
    index_ = 0;
    return currentSize;
  }

 private:
  std::string list_;
  int index_ = 0;
};

TEST_F(HudTest, TheAuthoredGameScenesWireEveryHudPieceAndEveryButton) {
  for (const char* scene : {"GameScene", "GameScene_Attack"}) {
    SCOPED_TRACE(scene);
    Open(2, scene);
    EmptyRefs refs;
    hud->DeclareFields(refs);
    // Each scene carries the goal counter of its own mode only.
    const std::string otherCounter = std::string(scene) == "GameScene" ? "CounterAttackMode" : "BonusCounter";
    // In "GameScene" an empty CounterAttackMode is forgiven, in "GameScene_Attack" an empty
    // BonusCounter. A scene missing its own counter still fails below.
    std::erase(refs.empty, otherCounter);
    // Compared with an empty list instead of asking empty(), so that a failure prints the names of
    // the unset fields.
    EXPECT_EQ(refs.empty, std::vector<std::string>{}) << "unset HUD references";
    EXPECT_EQ(hud->ListFrenzyText.size(), 3u);

    // Every button and switch of the HUD calls a handler that exists, on an object that is there,
    // and every screen handler has its button.
    std::set<std::string> bound;
    // Passing true takes in inactive objects; the panels are closed at this point and their
    // buttons would be skipped without it.
    for (Button* button : hud->gameObject().GetComponentsInChildren<Button>(true))
      for (const ActionBinding& b : button->onClickActions) {
        EXPECT_TRUE(Actions::Has(b.method)) << button->name() << ": " << b.method;
        EXPECT_TRUE(b.target) << button->name();
        bound.insert(b.method);
      }
    for (Toggle* toggle : hud->gameObject().GetComponentsInChildren<Toggle>(true))
      for (const ActionBinding& b : toggle->onChangeActions) {
        EXPECT_TRUE(Actions::Has(b.method)) << toggle->name() << ": " << b.method;
        EXPECT_TRUE(b.target) << toggle->name();
        bound.insert(b.method);
      }
    // The other direction: a handler that no button or switch calls fails here, which the loops
    // above cannot notice.
    for (const char* handler :
         {"OptionsTouched", "ResumeTouched", "TitleTouched", "SelectTouched", "QuitTouched", "RetryTouched",
          "ContinueGameOverTouched", "SoundToggle", "MusicToggle", "VibrateToggle",
          "UseJoyStickToggle", "UseSwipeToggle"})
      EXPECT_TRUE(bound.count(std::string("GameUIManager.") + handler)) << handler;
    // These belong to other components, so they are listed with their full names.
    for (const char* handler : {"TutorialManager.UseJoystick", "TutorialManager.UseSwipe",
                                "TutorialManager.CloseTutorial", "UIJoyStick.DashButtonTouched",
                                "GameClearUI.ContinueGameClearTouched", "GameClearUI.SelectTouched"})
      EXPECT_TRUE(bound.count(handler)) << handler;
  }
}

// --- bars and frenzy words ---------------------------------------------------------------------

TEST_F(HudTest, BarsFollowWhatTheStageHandsOn) {
  Open(2);
  struct Case {
    float value;
    Color tint;
  };
  const float yellowG = 235.0f / 255.0f, yellowB = 4.0f / 255.0f;
  // The ability tint runs from red to yellow and is there at two thirds: 0.5 is 0.75 of the way,
  // so green is 0.75 * 235/255, about 0.69. Past two thirds it stays yellow, and below zero it
  // stays red.
  for (Case c : {Case{0, {1, 0, 0, 1}}, Case{0.5f, {1, 0.75f * yellowG, 0.75f * yellowB, 1}},
                 Case{2.0f / 3.0f, {1, yellowG, yellowB, 1}}, Case{1, {1, yellowG, yellowB, 1}},
                 Case{-0.5f, {1, 0, 0, 1}}}) {
    SCOPED_TRACE(c.value);
    gm->UpdateGrownProcess(c.value);
    gm->UpdateAbilityProcess(c.value);
    // The fill takes the value as given, -0.5 included; only the tint is held within its range.
    EXPECT_FLOAT_EQ(Fill("GrowthBar")->fillAmount, c.value);
    Picture* ability = Fill("AbilityBar");
    EXPECT_FLOAT_EQ(ability->fillAmount, c.value);
    EXPECT_NEAR(ability->color.r, c.tint.r, 1e-6);
    EXPECT_NEAR(ability->color.g, c.tint.g, 1e-6);
    EXPECT_NEAR(ability->color.b, c.tint.b, 1e-6);
    EXPECT_FLOAT_EQ(ability->color.a, 1);
  }
}

TEST_F(HudTest, FrenzyWordsGrowALetterPerStepAndOnlyCompletedOnesReadInFull) {
  Open(2);
  struct Case {
    int frenzyLevel, currentLevel;
    std::vector<std::string> shown;  // "" = hidden
  };
  // Each word takes six steps, and the growing one shows currentLevel - 6 * frenzyLevel + 1
  // letters: 7 at level 1 gives 2, "MA", and 17 at level 2 gives 6, "MADNES". The seventh letter
  // comes only when the level moves on. Level -1 hides all three.
  for (const Case& c : {Case{0, 0, {"M", "", ""}}, Case{1, 7, {"MADNESS", "MA", ""}},
                        Case{2, 17, {"MADNESS", "MADNESS", "MADNES"}}, Case{-1, 0, {"", "", ""}},
                        Case{0, 5, {"MADNES", "", ""}}}) {
    SCOPED_TRACE(std::to_string(c.frenzyLevel) + ", " + std::to_string(c.currentLevel));
    // The cases share one scene, so an update also has to shorten or hide what the case before
    // left showing, as from level 2 to level -1.
    gm->UpdateFrenzyText(c.frenzyLevel, c.currentLevel);
    for (int i = 0; i < 3; ++i) {
      const bool visible = !c.shown[i].empty();
      EXPECT_EQ(Frenzy(i)->gameObject().activeSelf(), visible) << "label " << i;
      if (visible) {
        EXPECT_EQ(Frenzy(i)->text, c.shown[i]) << "label " << i;
      }
    }
  }
  // Index 6 is the last letter of the word; anything beyond it, such as 40, gives the full word
  // too.
  EXPECT_EQ(hud->GetFrenzyTextByIndex(6), "MADNESS");
  EXPECT_EQ(hud->GetFrenzyTextByIndex(40), "MADNESS");
}

// --- the fish hub ------------------------------------------------------------------------------

TEST_F(HudTest, HubShowsTheStageRowGreyPastThePlayersOwnSize) {
  Open(1);  // three portraits, none of them the player's own
  const char* names[] = {"Fish/Herring/Small/Move_01_0", "Fish/CoralCod/Normal/Move_01_0",
                         "Fish/Barracuda/Big/Move_01_0"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Slot(k)->spriteName, names[k]);
    EXPECT_TRUE(Slot(k)->gameObject().activeSelf());
    // A portrait's scale is its size in the hub data divided by 1.5, here 0.9 / 1.5 = 0.6.
    EXPECT_NEAR(Slot(k)->transform().localScale().x, 0.9f / 1.5f, 1e-6);
    EXPECT_FLOAT_EQ(Slot(k)->transform().localPosition().x, -150.0f + 150.0f * k);
  }
  EXPECT_FALSE(Slot(3)->gameObject().activeSelf());
  EXPECT_FALSE(Grey(Slot(0)));
  EXPECT_TRUE(Grey(Slot(1)));
  EXPECT_TRUE(Grey(Slot(2)));
  EXPECT_TRUE(Mark(0)->activeSelf());
  EXPECT_TRUE(Mark(1)->activeSelf());
  EXPECT_FALSE(Mark(2)->activeSelf());  // its slot is not shown
  // The list keeps the hidden fourth slot as well, so its length is not the number of portraits on
  // show.
  EXPECT_EQ(hud->GetFishHub()->GetListFishOnHub().size(), 4u);
}

TEST_F(HudTest, GrowingUngreysTheFishNowEdible) {
  Open(1);
  // The hub answers the level change at once; no frame is stepped before the checks.
  player->Uplevel(FishSize::Normal);
  EXPECT_FALSE(Grey(Slot(1)));
  EXPECT_FALSE(Mark(0)->activeSelf());
  EXPECT_TRUE(Grey(Slot(2)));
  EXPECT_TRUE(Mark(1)->activeSelf());

  player->Uplevel(FishSize::Big);
  EXPECT_FALSE(Grey(Slot(2)));
  EXPECT_FALSE(Mark(1)->activeSelf());
}

TEST_F(HudTest, ARowStartingWithThePlayersOwnSizeCountsFromTheSecondSlot) {
  Open(3);  // the player, then a small, a normal and a big fish
  // The player's own portrait is left out of the list, so entry i is slot i + 1, while in stage 1
  // entry 0 is slot 0. Code that goes from fish size to portrait has to follow this shift.
  std::vector<Picture*> targets = hud->GetFishHub()->GetListFishOnHub();
  ASSERT_EQ(targets.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(targets[i], Slot(i + 1));
  EXPECT_FALSE(Grey(Slot(0)));
  EXPECT_FALSE(Grey(Slot(1)));  // small fish are food from the start
  EXPECT_TRUE(Grey(Slot(2)));
  EXPECT_TRUE(Grey(Slot(3)));
  EXPECT_FALSE(Mark(0)->activeSelf());
  EXPECT_TRUE(Mark(1)->activeSelf());
  EXPECT_TRUE(Mark(2)->activeSelf());

  player->Uplevel(FishSize::Normal);
  EXPECT_FALSE(Grey(Slot(2)));
  EXPECT_FALSE(Mark(1)->activeSelf());
  EXPECT_TRUE(Grey(Slot(3)));
  EXPECT_TRUE(Mark(2)->activeSelf());

  // Jumps from Normal straight past Big, so every portrait still grey must clear in a single
  // update.
  player->Uplevel(FishSize::Monster);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(Grey(Slot(k))) << k;
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(Mark(k)->activeSelf()) << k;
}

TEST_F(HudTest, PortraitsFitThePanelAndStepsAndMarksKeepTheirPlacesWhateverTheSize) {
  // The usual size, a bigger and a much smaller portrait in the same row.
  assets.AddFile("data/Data/HubData.json", R"({"FishData": [
    {"TotalFish": 4, "Fish1Name": "Fish/Tuna/Small/Move_01_0", "Fish2Name": "Fish/Tuna/Normal/Move_01_0",
     "Fish3Name": "Fish/Tuna/Big/Move_01_0", "Fish4Name": "Fish/Tuna/Big/Move_01_0",
     "Fish1Pos": [-210, 0, 0], "Fish2Pos": [-70, 0, 0], "Fish3Pos": [70, 0, 0], "Fish4Pos": [210, 0, 0],
     "Fish1Size": [0.9, 0.9, 1.5], "Fish2Size": [0.9, 0.9, 1.5], "Fish3Size": [1.5, 1.5, 1.5],
     "Fish4Size": [0.3, 0.3, 1.5]}]})");
  Open(1);
  Transform& panel = Named("FishHub")->transform();
  // Marks hang under portraits of different scale, so positions are taken in the panel's space.
  // The offset on slot 1, drawn at 0.6, is the yardstick for the other two.
  const Vector3 usualMark = panel.InverseTransformPoint(Mark(0)->transform().position()) - Slot(1)->transform().localPosition();
  for (int k = 1; k < 4; ++k) {
    SCOPED_TRACE(k);
    const Vector3 step = panel.InverseTransformPoint(Child(*Named("Fish" + std::to_string(k + 1)), "Step")->transform().position());
    // A step stands halfway between its portrait and the one before: for k = 1 that is (-210 - 70)
    // / 2 = -140.
    EXPECT_NEAR(step.x, (Slot(k - 1)->transform().localPosition().x + Slot(k)->transform().localPosition().x) / 2, 1e-3);
    const Vector3 mark = panel.InverseTransformPoint(Mark(k - 1)->transform().position()) - Slot(k)->transform().localPosition();
    EXPECT_NEAR(mark.x, usualMark.x, 1e-3);
    EXPECT_NEAR(mark.y, usualMark.y, 1e-3);
    // World scale, because the mark must look equally big on a portrait drawn at 0.2 and on one at
    // 0.6.
    EXPECT_NEAR(Mark(k - 1)->transform().lossyScale().x, Mark(0)->transform().lossyScale().x, 1e-4);
  }
  // Drawn at 1.5 / 1.5 the big tuna would stand higher than the panel: it is drawn smaller, keeping
  // its shape; the others keep their authored sizes.
  const Picture* big = Slot(2);
  const float drawnHigh = big->height * big->transform().localScale().y;
  // The upper bound keeps the portrait within the height allowed, with a hair of rounding room;
  // the lower one catches a portrait shrunk far more than needed.
  EXPECT_LE(drawnHigh, 84.01f);
  EXPECT_GT(drawnHigh, 60.0f);
  EXPECT_FLOAT_EQ(big->transform().localScale().x, big->transform().localScale().y);
  EXPECT_NEAR(Slot(1)->transform().localScale().x, 0.6f, 1e-6);
  EXPECT_NEAR(Slot(3)->transform().localScale().x, 0.2f, 1e-6);
}

TEST_F(HudTest, ASingleFishRowHidesTheStepMarks) {
  assets.AddFile("data/Data/HubData.json", R"({"FishData": [
    {"TotalFish": 1, "Fish1Name": "Fish/Tuna/Small/Move_01_0", "Fish1Size": [1.5, 1.5, 1.5]}]})");
  Open(1);
  EXPECT_TRUE(Slot(0)->gameObject().activeSelf());
  EXPECT_NEAR(Slot(0)->transform().localScale().x, 1.0f, 1e-6);
  for (int k = 1; k < 4; ++k) EXPECT_FALSE(Slot(k)->gameObject().activeSelf()) << k;
  // Reads the step's own flag. Its slot is inactive already, so a check through the parents would
  // pass even if the step had been left on.
  for (int k = 1; k < 4; ++k) EXPECT_FALSE(Child(*Named("Fish" + std::to_string(k + 1)), "Step")->activeSelf()) << k;
}

TEST_F(HudTest, MissingOrBrokenHubDataIsNamedAndTheSceneLayoutStays) {
  struct Case {
    const char* file;  // nullptr: no file
    int stage;
    const char* error;
  };
  // Three ways to fail: no file at all, text where a number belongs, and a file with one row
  // opened on stage 2. The row is picked by stage number counted from 1, hence "Index 2" against a
  // count of 1.
  for (const Case& c : {Case{nullptr, 1, "Data/HubData not exist"},
                        Case{R"({"FishData": [{"TotalFish": "three"}]})", 1, "HubData.json: /FishData/0/TotalFish"},
                        Case{R"({"FishData": [{"TotalFish": 2}]})", 2, "Index 2 Data count 1"}}) {
    SCOPED_TRACE(c.error);
    std::filesystem::remove(assets.assetsDir() / "data/Data/HubData.json");
    if (c.file) assets.AddFile("data/Data/HubData.json", c.file);
    // Drops what an earlier case loaded, so that the next Open reads the file as it is now; the
    // log is emptied for the same reason.
    Resources::Clear();
    h.log.lines.clear();
    Open(c.stage);
    EXPECT_TRUE(HasError(c.error));
    // The template's own portraits stay as they were authored.
    EXPECT_EQ(Slot(0)->spriteName, "Fish/Herring/Small/Move_01_0");
    EXPECT_FLOAT_EQ(Slot(0)->transform().localScale().x, 0.6f);
    EXPECT_FALSE(Slot(3)->gameObject().activeSelf());
  }
}

TEST_F(HudTest, FishOnHubKeepsOnlyThePictureOfTheStage) {
  CommonDefine::SetCurrentStage(2);
  GameObject& holder = h.Create("Pictures");
  for (const char* name : {"Stage1", "Bubble", "Stage2", "Stage3"}) h.Create(name, &holder.transform()).SetActive(false);
  FishOnHub& hub = holder.AddComponent<FishOnHub>();
  hub.ShouldSetPosition = true;
  // Called by hand before the first frame, so the full list can be looked at before the hub thins
  // it out.
  hub.FindFishs();
  ASSERT_EQ(hub.ListFishs().size(), 3u);  // the bubble is no stage picture
  EXPECT_EQ(hub.ListFishs()[1]->name(), "Stage2");
  // The holder stands at x 40 while the target is set and then goes back to 0, so a move to the
  // target would show in the last check.
  holder.transform().SetLocalPosition({40, 0, 0});
  hub.SetTargetPos();
  holder.transform().SetLocalPosition({0, 0, 0});

  h.Step(2);
  ASSERT_NE(hub.MainFish(), nullptr);
  EXPECT_EQ(hub.MainFish()->name(), "Stage2");
  EXPECT_TRUE(hub.MainFish()->activeSelf());
  // The pictures of other stages are gone by now, and the list is emptied with them. "Bubble" was
  // not in it, so it survives below.
  EXPECT_TRUE(hub.ListFishs().empty());
  std::vector<std::string> left;
  for (auto& child : holder.children()) left.push_back(child->name());
  EXPECT_EQ(left, (std::vector<std::string>{"Bubble", "Stage2"}));
  // No stage is a four-kind stage, so the picture stays where it stands.
  EXPECT_EQ(holder.transform().localPosition(), Vector3(0, 0, 0));
}

// --- game over and the continue ----------------------------------------------------------------

TEST_F(HudTest, TheContinueRevivesOnceAndTheNextGameOverOffersNone) {
  Open(2);
  gm->IsPlayingGame = true;

  // 1. The first game over: the hub makes way for the game-over screen with its continue (once
  // its letters have been spelled out).
  gm->GameOver();
  EXPECT_TRUE(Shown("GameOverCanvas"));
  h.StepSeconds(4.5f);
  EXPECT_FALSE(Shown("FishHub"));
  EXPECT_TRUE(ContinueButton()->gameObject().activeInHierarchy());
  EXPECT_EQ(ContinueLeft(), "x1");
  EXPECT_FALSE(player->gameObject().activeSelf());

  // 2. Continue: the screen goes at once; the revive waits a quarter second of real time, even
  // with the game frozen.
  Trace::ClearRecorded();
  ContinueButton()->Click();
  Time::SetTimeScale(0);
  EXPECT_FALSE(Shown("GameOverCanvas"));
  EXPECT_EQ(ContinueLeft(), "x0");
  EXPECT_EQ(Analytics("Rewarded_Sucess_Stage"), 1);
  // The wait is 0.25 s: at 0.2 s nothing may have changed, and 0.07 s more brings it to 0.27 s,
  // just past the mark. With the time scale at 0, a wait on game time would not end.
  h.StepSeconds(0.2f);
  EXPECT_TRUE(gm->IsGameEnd);
  EXPECT_FALSE(player->gameObject().activeSelf());
  h.StepSeconds(0.07f);
  EXPECT_FALSE(gm->IsGameEnd);
  EXPECT_TRUE(gm->IsPlayingGame);
  EXPECT_TRUE(player->gameObject().activeSelf());
  EXPECT_TRUE(Shown("FishHub"));
  const std::vector<std::string> music = Music();
  // The game-over tune gives way to the stage's own again.
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music.back(), gm->GetBgmNameByLevel());
  Time::SetTimeScale(1);

  // 3. The second game over has no continue left to offer.
  gm->GameOver();
  EXPECT_TRUE(Shown("GameOverCanvas"));
  // As long as the first time, so a continue button that came in late with the letters would be
  // caught.
  h.StepSeconds(4.5f);
  EXPECT_FALSE(ContinueButton()->gameObject().activeInHierarchy());
  EXPECT_TRUE(Child(*Named("GameOverCanvas"), "RetryButton")->activeInHierarchy());
  EXPECT_EQ(ContinueLeft(), "x0");
}

TEST_F(HudTest, TheClearHidesTheHubAndShowsTheClearScreen) {
  Open(2);
  gm->IsPlayingGame = true;
  // Asks for the clear layout directly and checks it without stepping a frame, so the screens have
  // to swap within the call.
  gm->ShowGameClearLayout();
  EXPECT_TRUE(Shown("GameClearCanvas"));
  EXPECT_FALSE(Shown("FishHub"));
  EXPECT_FALSE(Shown("GameOverCanvas"));
}

}  // namespace
