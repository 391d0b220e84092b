// The screens with keys and a pad: the pause of a stage on Escape, P, Start and a lost window
// focus, and the way from the title through the stage select into a stage with keys alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Time.h"
#include "platform/ui/Focus.h"
#include "ui/HudStage.h"
#include "ui/PauseKeys.h"
#include "ui/SelectManager.h"
#include "ui/TitleManager.h"

using namespace murkwell;
using namespace murkwell::hudtest;

namespace {

class KeysScreensTest : public HudStage {
 protected:
  void SetUp() override {
    HudStage::SetUp();
    h.engine().AdoptModule(std::make_unique<PauseKeys>());
  }
  int MusicPauses() {
    int n = 0;
    for (const auto& r : Trace::Recorded("music"))
      if (r.value("pause", false)) ++n;
    return n;
  }
};

TEST_F(KeysScreensTest, ALostFocusPausesTheStageUntilThePlayerResumes) {
  GameUIManager& ui = Open(2);
  h.Step();
  gm->IsPlayingGame = true;  // the resting fish of this stage never drops in
  h.Focus(false);
  h.Step();
  EXPECT_TRUE(ui.PauseOpen());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_FALSE(gm->IsPlayingGame);
  EXPECT_EQ(MusicPauses(), 1);

  h.Focus(true);
  h.StepSeconds(2);
  EXPECT_TRUE(ui.PauseOpen()) << "no resume by itself";

  // The ring starts on Resume; Enter presses it.
  h.KeyPress(Key::Down);
  ASSERT_NE(FocusNavigator::Current()->focused(), nullptr);
  EXPECT_EQ(FocusNavigator::Current()->focused()->name(), "ResumeButton");
  h.KeyPress(Key::Return);
  EXPECT_FALSE(ui.PauseOpen());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(gm->IsPlayingGame);

  h.KeyPress(Key::Escape);
  EXPECT_TRUE(ui.PauseOpen());
  h.KeyPress(Key::Escape);
  EXPECT_FALSE(ui.PauseOpen());

  // The pad: Start opens it, B closes it; P opens it too.
  h.PadPress(GamepadButton::Start);
  EXPECT_TRUE(ui.PauseOpen());
  h.PadPress(GamepadButton::B);
  EXPECT_FALSE(ui.PauseOpen());
  h.KeyPress(Key::P);
  EXPECT_TRUE(ui.PauseOpen());
  h.KeyPress(Key::P);
  EXPECT_FALSE(ui.PauseOpen());

  // Once the stage is over, nothing pauses.
  gm->IsGameEnd = true;
  h.Focus(false);
  h.Step();
  h.KeyPress(Key::Escape);
  EXPECT_FALSE(ui.PauseOpen());
}

TEST_F(KeysScreensTest, TheKeysLeadFromTheTitleIntoTheStage) {
  assets.AddFile("scenes/Title.json", SourceAsset("scenes/Title.json"));
  assets.AddFile("scenes/SelectScene.json", SourceAsset("scenes/SelectScene.json"));
  assets.AddFile("templates/StageDescription/Select_Description_01.json",
                 SourceAsset("templates/StageDescription/Select_Description_01.json"));
  // The title's swimming fish come from the authored templates.
  const std::filesystem::path templates = std::filesystem::path(MURKWELL_ASSETS_DIR) / "templates" / "Fish";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(templates))
    if (entry.is_regular_file()) {
      const std::string relative = std::filesystem::relative(entry.path(), MURKWELL_ASSETS_DIR).string();
      assets.AddFile(relative, SourceAsset(relative));
    }
  AddStage(1);
  ASSERT_TRUE(h.engine().LoadSceneNow("Title"));
  for (const auto& line : h.log.lines)
    if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;
  h.Step(2);
  FocusNavigator* ring = FocusNavigator::Current();
  ASSERT_NE(ring, nullptr);

  // The ring starts on Play and moves the way the arrows point.
  h.KeyPress(Key::Down);
  ASSERT_NE(ring->focused(), nullptr);
  EXPECT_EQ(ring->focused()->name(), "PlayButton");
  EXPECT_NE(ring->ring(), nullptr);
  h.KeyPress(Key::Right);
  EXPECT_EQ(ring->focused()->name(), "TimeAttackButton");
  h.KeyPress(Key::Down);
  EXPECT_NE(ring->focused()->name(), "TimeAttackButton");
  h.KeyPress(Key::Up);
  h.KeyPress(Key::Left);
  EXPECT_EQ(ring->focused()->name(), "PlayButton");

  // Enter on Play: the stage select, whose popup opens on the next stage; Enter there plays it.
  h.KeyPress(Key::Return);
  SelectManager* select = nullptr;
  ASSERT_TRUE(h.StepUntil([&] { return (select = FindObjectOfType<SelectManager>()) != nullptr; }, 5));
  ASSERT_TRUE(h.StepUntil([&] { return select->PopupOpen() && select->CanTouch; }, 5)) << "the popup fades in";
  h.KeyPress(Key::Return);
  EXPECT_TRUE(h.StepUntil([] { return GameManager::Instance() != nullptr && FindObjectOfType<GameUIManager>() != nullptr; }, 10))
      << "the stage never came";
  EXPECT_EQ(CommonDefine::GetCurrentStage(), 1);
}

}  // namespace
