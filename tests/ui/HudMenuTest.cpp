/*
 * Drives the HUD's menus the way a player does, and checks what each touch does to the clock, the
 * play flag, the stored settings and the recorded trace. The fixture adds panel lookups and button
 * presses to HudStage; a test calls Open first, which loads the scene and sets hud and gm, and
 * then touches buttons or calls handlers. Sounds, music, analytics and scene loads are read back
 * from the shared Trace, so a test clears it just before the touch it wants to count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/LoadingManager.h"
#include "core/SceneTransition.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "services/AdsvertMachine.h"
#include "ui/HudStage.h"

using namespace murkwell;
using namespace murkwell::hudtest;

namespace {

class HudMenuTest : public HudStage {
 protected:
  // Named also finds inactive objects, so the panel can be fetched while it is closed.
  GameObject& Options() { return *Named("OptionPanel"); }
  GameObject& Tutorial() { return *Named("TutorialPanel"); }
  // Clicks a button found by name inside one panel, and insists that it is showing, so the panel
  // has to be open first. A failed ASSERT leaves only this helper; the calling test carries on.
  void Press(GameObject& panel, const char* button) {
    GameObject* object = Child(panel, button);
    ASSERT_NE(object, nullptr) << button;
    ASSERT_TRUE(object->activeInHierarchy()) << button << " is not on screen";
    object->GetComponent<Button>()->Click();
  }
  void PressPause() { Named("PauseButton")->GetComponent<Button>()->Click(); }
  // Works on the closed panel too, so the switch test can flip settings without pausing the game.
  Toggle& Switch(const char* name) { return *Child(Options(), name)->GetComponent<Toggle>(); }
  // Where a check mark stands against the button it should mark, in their shared parent's space.
  static bool Marks(GameObject& panel, const char* check, const char* button) {
    return Child(panel, check)->transform().localPosition() == Child(panel, button)->transform().localPosition();
  }
  int ButtonSounds() { return static_cast<int>(Sounds("SE_Button").size()); }
  // The loading screen shows while the next scene is read (it hides when its scene is in); the
  // harness paces loads by frames, so that takes the same few frames on any machine.
  void StepWhileLoading() {
    // Right after the touch the loading screen may not exist yet, and the wait below would then
    // succeed at once. Five frames let it appear first.
    h.Step(5);
    EXPECT_TRUE(h.StepUntil([] { return !FindObjectOfType<LoadingManager>(); }, 2.0f)) << "the loading screen stays";
  }
};

// --- the pause panel ---------------------------------------------------------------------------

TEST_F(HudMenuTest, PauseFreezesPlayAndResumeGivesItBack) {
  Open(2);
  // The player fish has not landed after Open, so the flag is raised by hand to stand for a
  // running game.
  gm->IsPlayingGame = true;

  Trace::ClearRecorded();
  PressPause();
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_FALSE(gm->IsPlayingGame);
  EXPECT_TRUE(Options().activeSelf());
  EXPECT_EQ(Music(), std::vector<std::string>{"pause"});
  EXPECT_EQ(ButtonSounds(), 1);
  EXPECT_EQ(Analytics("Options_Touched"), 1);

  // The game stands still under the panel.
  const double before = h.engine().time().time;
  // Thirty frames pass at time scale 0. Each adds nothing to the game clock, so exact equality is
  // the right check even on a double.
  h.StepSeconds(0.5f);
  EXPECT_EQ(h.engine().time().time, before);

  Trace::ClearRecorded();
  Press(Options(), "ResumeButton");
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(gm->IsPlayingGame);
  EXPECT_FALSE(Options().activeSelf());
  EXPECT_EQ(Music(), std::vector<std::string>{"resume"});
  EXPECT_EQ(ButtonSounds(), 1);
  EXPECT_EQ(Analytics("Resume"), 1);
}

TEST_F(HudMenuTest, APauseDuringTheDropInDoesNotStartPlayEarly) {
  Open(2);
  ASSERT_FALSE(gm->IsPlayingGame);  // the player has not landed
  PressPause();
  Press(Options(), "ResumeButton");
  EXPECT_EQ(Time::timeScale(), 1);
  // Resume has to give back the flag as the pause found it. Setting it to true outright would
  // satisfy the test above and fail here.
  EXPECT_FALSE(gm->IsPlayingGame);
}

TEST_F(HudMenuTest, NoPauseOnceTheStageHasEnded) {
  for (bool cleared : {false, true}) {
    SCOPED_TRACE(cleared ? "after a clear" : "after a game over");
    Open(2);
    gm->IsPlayingGame = true;
    if (cleared) gm->GameClear(); else gm->GameOver();
    // Ending the stage may record events of its own; they are dropped so that the zero counts
    // below speak of the pause attempt alone.
    Trace::ClearRecorded();
    // Calls the handler directly, so the refusal is tested in the handler itself, whether or not
    // the button can still be reached.
    hud->OptionsTouched();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Options().activeSelf());
    EXPECT_EQ(Analytics("Options_Touched"), 0);
    EXPECT_EQ(ButtonSounds(), 0);
  }
}

TEST_F(HudMenuTest, LeavingThePauseUnfreezesAndFadesOut) {
  for (const char* way : {"HomeButton", "SelectButton"}) {
    SCOPED_TRACE(way);
    Open(2);
    PressPause();
    // Drops the "pause" music event, which leaves "resume" as the one entry expected below.
    Trace::ClearRecorded();
    Press(Options(), way);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Options().activeSelf());
    EXPECT_TRUE(SceneTransition::Instance()->isFading());
    EXPECT_EQ(Music(), std::vector<std::string>{"resume"});
    EXPECT_EQ(Analytics(std::string(way) == "HomeButton" ? "Title" : "Select"), 1);
  }
}

// --- switches and the control choice -----------------------------------------------------------

TEST_F(HudMenuTest, SwitchesShowWhatIsStoredAndStoreWhatIsChosen) {
  // Both settings are stored before the scene opens, so the switches can only have read them at
  // start. Sound is left unset and is expected to be on.
  SoundManager::Instance()->setCanPlayMusic(false);
  CommonDefine::setVibrate(false);
  Open(2);
  EXPECT_FALSE(Switch("MusicToggle").value());
  EXPECT_TRUE(Switch("SoundToggle").value());
  EXPECT_FALSE(Switch("VibrateToggle").value());

  // Music on starts the stage's track; off stops it.
  Trace::ClearRecorded();
  Switch("MusicToggle").Set(true);
  EXPECT_TRUE(SoundManager::Instance()->canPlayMusic());
  EXPECT_EQ(Music().back(), "Music_4");  // stage 2
  Switch("MusicToggle").Set(false);
  EXPECT_FALSE(SoundManager::Instance()->canPlayMusic());
  EXPECT_EQ(Music().back(), "stop");

  // Vibration on gives one pulse to feel it by.
  Trace::ClearRecorded();
  Switch("VibrateToggle").Set(true);
  EXPECT_TRUE(CommonDefine::IsVibrate());
  EXPECT_EQ(Trace::Recorded("vibration").size(), 1u);

  // Sound off is silent about it; sound on clicks.
  Trace::ClearRecorded();
  Switch("SoundToggle").Set(false);
  EXPECT_FALSE(SoundManager::Instance()->canPlaySound());
  EXPECT_EQ(ButtonSounds(), 0);
  // The trace is not cleared between the two flips, so the count runs on: 0 after switching off, 1
  // after switching on.
  Switch("SoundToggle").Set(true);
  EXPECT_EQ(ButtonSounds(), 1);
}

TEST_F(HudMenuTest, TheControlChoiceIsStoredRaisedAndChecked) {
  Open(2);
  EXPECT_TRUE(Marks(Options(), "Check", "SwipeButton"));  // nothing stored: swipe

  std::vector<ControlType> heard;
  // The address of heard serves as the listener's owner key, which RemoveOwner uses below. The
  // lambda writes to that local, so it has to be unhooked before the test returns.
  CommonDefine::UpdateControl().Add([&heard](ControlType t) { heard.push_back(t); }, &heard);
  PressPause();
  Press(Options(), "JoystickButton");
  EXPECT_EQ(CommonDefine::Control(), ControlType::JoySticks);
  EXPECT_TRUE(Marks(Options(), "Check", "JoystickButton"));
  Press(Options(), "SwipeButton");
  EXPECT_EQ(CommonDefine::Control(), ControlType::Swipe);
  EXPECT_TRUE(Marks(Options(), "Check", "SwipeButton"));
  hud->ToggleJoystickSpeed(0);
  EXPECT_EQ(CommonDefine::Control(), ControlType::JoySticks);
  // Three choices by two routes, the panel's buttons and a direct handler call, give three events
  // in order: no choice is raised twice or lost.
  EXPECT_EQ(heard, (std::vector<ControlType>{ControlType::JoySticks, ControlType::Swipe, ControlType::JoySticks}));
  CommonDefine::UpdateControl().RemoveOwner(&heard);

  // A choice made anywhere else moves the check too; a HUD that is gone hears nothing.
  CommonDefine::SetControlType(ControlType::Swipe);
  EXPECT_TRUE(Marks(Options(), "Check", "SwipeButton"));
  h.engine().UnloadScene(*h.engine().GetSceneByName("GameScene"));
  h.Step();
  // Nothing is expected after this call: the test passes if raising the event with the HUD
  // unloaded reaches no destroyed object.
  CommonDefine::SetControlType(ControlType::JoySticks);
}

TEST_F(HudMenuTest, TheStoredChoiceIsCheckedWhenTheSceneStarts) {
  // Chosen before any HUD exists, so no change event can move the check; the scene has to read the
  // stored choice itself.
  CommonDefine::SetControlType(ControlType::JoySticks);
  Open(2);
  EXPECT_TRUE(Marks(Options(), "Check", "JoystickButton"));
}

// --- the tutorial ------------------------------------------------------------------------------

TEST_F(HudMenuTest, StageOneTutorialFreezesPlayUntilItIsClosed) {
  Open(1);
  ASSERT_FALSE(Tutorial().activeSelf());
  gm->CheckShowTutorial();  // the player has landed
  EXPECT_EQ(Time::timeScale(), 0);
  ASSERT_TRUE(Tutorial().activeSelf());
  // Frames still run while the time scale is 0, and the panel gets one before its layout is read.
  h.Step();
  EXPECT_TRUE(Marks(Tutorial(), "Check", "SwipeButton"));  // a fresh install steers by swipe
  // Compared in world space, so the result does not depend on the two objects sharing a parent.
  EXPECT_EQ(Child(Tutorial(), "MenuText")->transform().position(),
            Child(Tutorial(), "MenuTextPlace")->transform().position());

  Trace::ClearRecorded();
  Press(Tutorial(), "JoystickButton");
  EXPECT_EQ(CommonDefine::Control(), ControlType::JoySticks);
  EXPECT_TRUE(Marks(Tutorial(), "Check", "JoystickButton"));
  EXPECT_TRUE(Marks(Options(), "Check", "JoystickButton"));  // the pause panel follows
  EXPECT_EQ(ButtonSounds(), 1);
  EXPECT_EQ(Time::timeScale(), 0);  // still reading

  Press(Tutorial(), "CloseButton");
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Tutorial().activeSelf());
}

TEST_F(HudMenuTest, OtherStagesNeverShowTheTutorial) {
  for (int stage : {2, 3}) {
    SCOPED_TRACE(stage);
    Open(stage);
    gm->CheckShowTutorial();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Tutorial().activeSelf());
  }
}

// --- leaving the scene -------------------------------------------------------------------------

TEST_F(HudMenuTest, SceneLeavingButtonsTakeOnlyTheFirstTouch) {
  struct Case {
    const char* name;
    std::function<void(GameUIManager&)> touch;
    std::function<int()> count;  // what one touch does, counted
  };
  const auto loads = [](const char* scene) {
    int n = 0;
    for (auto& r : Trace::Recorded("scene")) n += r["name"] == scene ? 1 : 0;
    return n;
  };
  // The counts are read after two touches, so a second one that got through would give 2. For
  // "next stage" the count is the distance from stage 2: one move gives 3 - 2 = 1, two would give
  // 4 - 2 = 2.
  const std::vector<Case> cases = {
      {"quit", [](GameUIManager& u) { u.QuitTouched(); }, [] { return Analytics("Quit_Touched"); }},
      {"select", [](GameUIManager& u) { u.SelectTouched(); }, [] { return Analytics("Select"); }},
      {"next stage", [](GameUIManager& u) { u.ContinueGameClearTouched(); },
       [] { return CommonDefine::GetCurrentStage() - 2; }},
      {"retry", [](GameUIManager& u) { u.RetryTouched(); }, [&loads] { return loads("GameScene"); }},
  };
  AddStage(1);  // the stages up to 3 exist: there is a stage to move on to
  AddStage(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reopening gives each case a fresh HUD that takes touches again, and puts the stage back to 2
    // after the "next stage" case moved it.
    Open(2);
    // Open itself loads "GameScene", which the retry case counts, so that load must be forgotten
    // first.
    Trace::ClearRecorded();
    c.touch(*hud);
    c.touch(*hud);
    EXPECT_FALSE(hud->CanTouch);
    StepWhileLoading();
    EXPECT_EQ(c.count(), 1);
  }
}

TEST_F(HudMenuTest, NextStageMovesOnAndRetryReloadsTheModesScene) {
  AddStage(1);
  AddStage(3);
  Open(2);
  hud->ContinueGameClearTouched();
  EXPECT_EQ(CommonDefine::GetCurrentStage(), 3);

  for (GameMode mode : {GameMode::Normal, GameMode::TimeAttack}) {
    AdsvertMachine::Instance()->CurrentGameMode = mode;
    // Opens the plain "GameScene" in both modes. In time attack the expected "GameScene_Attack"
    // can therefore come only from the mode, not from reloading whatever scene is open.
    Open(2);
    Trace::ClearRecorded();
    hud->RetryTouched();
    StepWhileLoading();
    const std::string expected = mode == GameMode::TimeAttack ? "GameScene_Attack" : "GameScene";
    bool loaded = false;
    // "single" tells the retry's own load from an additive one, such as the stage scene laid over
    // the game scene.
    for (auto& r : Trace::Recorded("scene")) loaded = loaded || (r["name"] == expected && r["mode"] == "single");
    EXPECT_TRUE(loaded) << expected;
  }
  // The loop ends in time attack; the singleton is set back so that later code does not start in
  // that mode.
  AdsvertMachine::Instance()->CurrentGameMode = GameMode::Normal;
}

}  // namespace
