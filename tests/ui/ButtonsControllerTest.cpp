// The power-up buttons on the authored game scene: which show for an unlocked stage, two uses
// each, and the pulse that draws the eye.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Transform.h"
#include "ui/ButtonsController.h"
#include "ui/HudStage.h"

using namespace murkwell;
using namespace murkwell::hudtest;

namespace {

class ButtonsTest : public HudStage {
 protected:
  // The unlocked stage is stored before the scene opens, and one frame is run before the
  // controller is looked up, so tests see the row as it stands after its first frame.
  ButtonsController& Open(int unlocked) {
    CommonDefine::SetUnlockedStage(unlocked);
    HudStage::Open(2);
    h.Step();
    buttons = FindObjectOfType<ButtonsController>(true);
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a reference.
    EXPECT_NE(buttons, nullptr);
    return *buttons;
  }
  static bool Shown(const char* name) { return Named(name)->activeSelf(); }
  // Joins the names with spaces in the order the controller lists them, so comparing with
  // "ButtonStun ButtonFury" checks the order too. No buttons gives an empty string.
  std::string ShownNames() const {
    std::string names;
    for (GameObject* b : buttons->Shown()) names += (names.empty() ? "" : " ") + b->name();
    return names;
  }
  ButtonsController* buttons = nullptr;
};

struct Border {
  int unlocked;
  const char* shown;
};

class UnlockBorder : public ButtonsTest, public ::testing::WithParamInterface<Border> {};

TEST_P(UnlockBorder, ButtonsAppearAboveTheirStages) {
  const Border b = GetParam();
  Open(b.unlocked);
  EXPECT_EQ(ShownNames(), b.shown);
  // The controller's own list and the active state of the objects in the scene must agree, so each
  // button is checked both ways.
  EXPECT_EQ(Shown("ButtonStun"), ShownNames().find("Stun") != std::string::npos);
  EXPECT_EQ(Shown("ButtonFury"), ShownNames().find("Fury") != std::string::npos);
  EXPECT_EQ(Shown("ButtonShield"), ShownNames().find("Shield") != std::string::npos);
  // The row's own caption (other HUD buttons carry captions of their own).
  Transform* caption = buttons->transform().Find("Caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->gameObject().activeSelf(), b.unlocked >= 25);
}

// The values sit on both sides of the borders: 24 and 25 for Fury, 25 and 26 for Stun, 29 and 30
// for Shield. The lambda names the cases, such as Unlocked24.
INSTANTIATE_TEST_SUITE_P(Buttons, UnlockBorder,
                         ::testing::Values(Border{24, ""}, Border{25, "ButtonFury"}, Border{26, "ButtonStun ButtonFury"},
                                           Border{29, "ButtonStun ButtonFury"},
                                           Border{30, "ButtonStun ButtonFury ButtonShield"}),
                         [](const auto& info) { return "Unlocked" + std::to_string(info.param.unlocked); });

TEST_F(ButtonsTest, EachButtonGoesAfterItsSecondUseAndTheCountsOutliveAContinue) {
  Open(30);
  buttons->ItemStunTouched();
  buttons->ItemFurryTouched();
  EXPECT_TRUE(Shown("ButtonStun"));
  buttons->ItemStunTouched();
  EXPECT_FALSE(Shown("ButtonStun"));
  EXPECT_TRUE(Shown("ButtonFury")) << "one use of its own";
  EXPECT_TRUE(Shown("ButtonShield"));
  EXPECT_EQ(Sounds("SE_Button").size(), 3u);

  // A game over and a continue: the same stage, the same counts.
  gm->GameOver();
  hud->ContinueGameOverTouched();
  h.StepSeconds(1);
  // The count is of uses spent, so after one use the next touch is the second and hides the
  // button.
  EXPECT_EQ(buttons->TimeUsedFurry, 1);
  buttons->ItemFurryTouched();
  EXPECT_FALSE(Shown("ButtonFury"));
  EXPECT_FALSE(Shown("ButtonStun"));
  // A Normal reward must leave the shield count alone: it was 0 and stays 0.
  buttons->RewardImmediately(RewardType::Normal);
  EXPECT_EQ(buttons->TimeUsedShield, 0);
}

TEST_F(ButtonsTest, AShownButtonPulsesWithinNineSecondsAndComesBackToItsSize) {
  Open(25);
  Transform& fury = Named("ButtonFury")->transform();
  const float size = fury.localScale().x;
  float largest = size;
  // The largest scale is kept across frames and the wait ends as soon as it reaches 1.19 times the
  // resting size.
  ASSERT_TRUE(h.StepUntil([&] {
    largest = std::max(largest, fury.localScale().x);
    return largest >= size * 1.19f;
  }, 9.2f)) << "a pulse within 3..8 s of the first frame";
  // StepUntil stopped in the middle of a pulse, so the button is given time to shrink back before
  // its size is compared.
  h.StepSeconds(2.5f);
  EXPECT_NEAR(fury.localScale().x, size, 1e-3f);
}

}  // namespace
