// The authored HUD at the screen shapes players bring: pieces stay inside the screen, never sit on
// each other, and fade while the player fish or a fish that could eat it swims under them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "creatures/Fish.h"
#include "platform/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Widget.h"
#include "ui/FadeOverPlayer.h"
#include "ui/HudStage.h"

using namespace murkwell;
using namespace murkwell::hudtest;

namespace {

// The rectangle a widget covers in UI space.
Rect UiRect(const Widget& w) {
  Vector3 c[4];
  w.WorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

struct ScreenSize {
  int width, height;
};

class HudLayoutTest : public HudStage, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  void TearDown() override { Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight); }

  // The widget on the named object under `parent` (anywhere in the HUD when no parent is given).
  Widget* Piece(const std::string& name, const std::string& parent = "") {
    GameObject* root = parent.empty() ? &hud->gameObject() : Child(hud->gameObject(), parent);
    GameObject* go = root ? Child(*root, name) : nullptr;
    return go ? go->GetComponent<Widget>() : nullptr;
  }
};

// The five shapes the game is checked at: the reference, a 4 : 3 tablet, 16 : 10, and two long phones.
const ScreenSize kSizes[] = {{1334, 750}, {1024, 768}, {1920, 1200}, {2400, 1080}, {2960, 1440}};

}  // namespace

TEST_P(HudLayoutTest, EveryPieceIsOnScreenAndNoneSitsOnAnother) {
  const ScreenSize size = GetParam();
  Screen::SetSize(size.width, size.height);
  Open(2);
  hud->UpdateFrenzyText(2, 12);  // all three words, in full
  h.Step(2);
  const Rect screen = Camera::ui()->ViewRect();

  const std::vector<std::pair<std::string, Widget*>> pieces = {
      {"score icon", Piece("ScoreIcon")},
      {"score", Piece("LabelScore")},
      {"growth bar", Piece("GrowthBar")},
      {"growth icon", Piece("Icon", "GrowthBar")},
      {"ability bar", Piece("AbilityBar")},
      {"ability icon", Piece("Icon", "AbilityBar")},
      {"fish hub", Piece("FishHub")},
      {"frenzy 1", Piece("Frenzy1")},
      {"frenzy 2", Piece("Frenzy2")},
      {"frenzy 3", Piece("Frenzy3")},
      {"pause button", Piece("PauseButton")},
      {"dash button", Piece("ButtonDash")},
  };
  for (const auto& [name, widget] : pieces) {
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_TRUE(widget->isActiveAndEnabled()) << name;
    EXPECT_TRUE(Inside(UiRect(*widget), screen))
        << name << " " << Describe(UiRect(*widget)) << " leaves the screen " << Describe(screen);
  }
  // An icon rides on the end of its bar, so those two pairs may touch; nothing else may.
  auto mayTouch = [](const std::string& a, const std::string& b) {
    return (a == "growth bar" && b == "growth icon") || (a == "ability bar" && b == "ability icon");
  };
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t j = i + 1; j < pieces.size(); ++j) {
      if (mayTouch(pieces[i].first, pieces[j].first)) continue;
      EXPECT_FALSE(UiRect(*pieces[i].second).Overlaps(UiRect(*pieces[j].second)))
          << pieces[i].first << " " << Describe(UiRect(*pieces[i].second)) << " sits on " << pieces[j].first << " "
          << Describe(UiRect(*pieces[j].second));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HudLayoutTest, ::testing::ValuesIn(kSizes), [](const auto& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

// --- fading over the player -------------------------------------------------------------------------

namespace {

// The HUD over a stage seen by a world camera 10 units high at the origin (75 UI units a unit on
// the reference screen): the hub's middle is at about (0, 4.2) in the world.
class HudFadeTest : public HudStage {
 protected:
  void SetUp() override {
    HudStage::SetUp();
    Open(2);
    GameObject& cam = h.Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().orthographicSize = 5;
    GameObject* hubObject = Child(hud->gameObject(), "FishHub");
    ASSERT_NE(hubObject, nullptr);
    fade = hubObject->GetComponent<FadeOverPlayer>();
    ASSERT_NE(fade, nullptr) << "the fish hub fades over the player";
    hubPanel = hubObject->GetComponent<Panel>();
    ASSERT_NE(hubPanel, nullptr);
    h.Step();
  }

  void StepSeconds(float seconds) { h.Step(static_cast<int>(seconds * 60 + 0.5f)); }

  FadeOverPlayer* fade = nullptr;
  Panel* hubPanel = nullptr;
};

const Vector3 kUnderHub{0, 4.2f, 0};
const Vector3 kOpenWater{0, -1, 0};

}  // namespace

TEST_F(HudFadeTest, TheHubFadesWhileThePlayerIsUnderItAndComesBackWhenItLeaves) {
  ASSERT_NE(player, nullptr);
  player->transform().SetPosition(kOpenWater);
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(hubPanel->alpha, 1);

  player->transform().SetPosition(kUnderHub);
  StepSeconds(0.5f);
  EXPECT_TRUE(fade->IsCovering());
  EXPECT_NEAR(hubPanel->alpha, fade->fadedAlpha, 1e-4) << "the player shows through the hub";

  player->transform().SetPosition(kOpenWater);
  StepSeconds(0.5f);
  EXPECT_FALSE(fade->IsCovering());
  EXPECT_FLOAT_EQ(hubPanel->alpha, 1) << "the hub is back once the player has left";
}

TEST_F(HudFadeTest, AFishThatCouldEatThePlayerFadesTheHubAndAnEdibleOneDoesNot) {
  ASSERT_NE(player, nullptr);
  player->transform().SetPosition(kOpenWater);
  player->SetSizeOfFish(FishSize::Normal);
  GameObject& go = h.Create("Visitor");
  go.transform().SetPosition(kUnderHub);
  Fish& fish = go.AddComponent<Fish>();
  fish.SetEnabled(false);  // it stays where it is put

  struct Case {
    FishSize size;
    bool fades;
  };
  for (Case c : {Case{FishSize::Normal, false}, Case{FishSize::Big, true}, Case{FishSize::Small, false}}) {
    fish.SetSizeOfFish(c.size);
    StepSeconds(0.5f);
    EXPECT_EQ(fade->IsCovering(), c.fades) << "a fish of size " << static_cast<int>(c.size);
    EXPECT_NEAR(hubPanel->alpha, c.fades ? fade->fadedAlpha : 1.0f, 1e-4) << "a fish of size " << static_cast<int>(c.size);
  }
}

TEST_F(HudFadeTest, EveryPieceOverThePlayFades) {
  for (const char* name : {"Score", "GrowthBar", "AbilityBar", "FishHub", "PauseButton", "ButtonDash"}) {
    GameObject* go = Child(hud->gameObject(), name);
    ASSERT_NE(go, nullptr) << name;
    EXPECT_NE(go->GetComponent<FadeOverPlayer>(), nullptr) << name;
  }
}
