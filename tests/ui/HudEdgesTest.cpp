// What the HUD prints near its edges, at the screen shapes players bring: the frenzy words side by
// side never print over each other, and a monster's warning mark stands at the edge it comes from,
// its arrow beside it, both on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "platform/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Rect.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "ui/HudStage.h"

using namespace murkwell;
using namespace murkwell::hudtest;

namespace {

Rect Corners(const Widget& w) {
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

// Where a centred label's ink goes in UI space: its printed size (and its outline or shadow)
// around its position, whatever the widget's own rectangle says.
Rect Printed(const Label& label) {
  const Vector2 size = label.printedSize();
  const Vector3 scale = label.transform().lossyScale();
  const Vector3 at = label.transform().position();
  const Vector2 effect = label.effect == LabelEffect::None ? Vector2{0, 0} : label.effectDistance;
  const float halfW = (size.x / 2 + effect.x) * scale.x, halfH = (size.y / 2 + effect.y) * scale.y;
  return Rect::MinMax(at.x - halfW, at.y - halfH, at.x + halfW, at.y + halfH);
}

struct Shape {
  int width, height;
};

class HudEdges : public HudStage, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    HudStage::SetUp();
    Screen::SetSize(GetParam().width, GetParam().height);
    Open(2);
    h.Step(2);
    screen = Camera::ui()->ViewRect();
  }
  void TearDown() override { Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight); }

  Rect screen;
};

const Shape kShapes[] = {{1334, 750}, {1024, 768}, {1920, 1200}, {2400, 1080}, {2960, 1440}};

}  // namespace

TEST_P(HudEdges, TheFrenzyWordsNeverPrintOverEachOther) {
  // All three in full, and the longest a growing word gets beside full ones.
  for (auto [level, current] : {std::pair{2, 12}, std::pair{2, 17}}) {
    hud->UpdateFrenzyText(level, current);
    h.Step();
    std::vector<const Label*> words;
    for (int i = 1; i <= 3; ++i) words.push_back(Named("Frenzy" + std::to_string(i))->GetComponent<Label>());
    for (const Label* word : words) {
      ASSERT_TRUE(word->isActiveAndEnabled());
      EXPECT_TRUE(Inside(Printed(*word), screen)) << word->text << " " << Describe(Printed(*word)) << " leaves the screen";
    }
    for (size_t i = 0; i + 1 < words.size(); ++i)
      EXPECT_LT(Printed(*words[i]).xMax(), Printed(*words[i + 1]).xMin())
          << "word " << i + 1 << " " << Describe(Printed(*words[i])) << " runs into word " << i + 2 << " "
          << Describe(Printed(*words[i + 1]));
  }
}

TEST_P(HudEdges, AMonsterWarningStandsAtTheEdgeItComesFrom) {
  GameObject& spawner = h.Create("MonsterSpawner");
  for (const float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side < 0 ? "from the left" : "from the right");
    GameObject& monster = h.Create("Monster", &spawner.transform());
    monster.transform().SetLocalPosition({side * 12, 1, 0});
    gm->ShowMonsterWarning(monster.transform());
    h.StepSeconds(0.25f);  // the mark's first blink shows it

    GameObject* group = Named("EdgeWarnings");
    ASSERT_NE(group, nullptr);
    const Picture* mark = nullptr;
    for (auto& child : group->children())
      if (child->name() == "WarningMark" && child->activeSelf()) mark = child->GetComponent<Picture>();
    ASSERT_NE(mark, nullptr) << "no warning mark showing";
    const Picture* arrow = Named("WarningArrow")->GetComponent<Picture>();
    ASSERT_TRUE(arrow->gameObject().activeSelf());

    const Rect markRect = Corners(*mark), arrowRect = Corners(*arrow);
    EXPECT_TRUE(Inside(markRect, screen)) << "mark " << Describe(markRect) << " screen " << Describe(screen);
    EXPECT_TRUE(Inside(arrowRect, screen)) << "arrow " << Describe(arrowRect) << " screen " << Describe(screen);
    const float markX = markRect.center().x;
    EXPECT_GT(markX * side, 0) << "on the monster's side";
    EXPECT_GT(std::abs(markX), 0.6f * screen.width / 2) << "near the edge, not in the middle";
    EXPECT_GT(std::abs(arrowRect.center().x), std::abs(markX)) << "the arrow sits on the outer side of the mark";
    h.StepSeconds(2.2f);  // gone again
    Destroy(monster);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HudEdges, ::testing::ValuesIn(kShapes), [](const auto& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});
