/*
 * Exercises the on-screen effects of a stage: score pop-ups, floating texts, the monster warning
 * with its arrow, flourishes beside the player and particle bursts. The main fixture builds a
 * small HUD with a template for each kind of effect, triggers effects through the manager, and
 * finds the live copies by name under the HUD. Most checks note the game time, step to a moment
 * just before or after a border, and compare position, scale, text or presence. Camera and HUD
 * must exist before the stage manager is made, and the templates must be handed to the effect
 * manager before an effect is raised. Flourishes use a second fixture with a registered scene,
 * because they are placed around a player.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "creatures/Fish.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "platform/Math.h"
#include "platform/Trace.h"
#include "platform/data/AssetScenes.h"
#include "platform/data/Resources.h"
#include "platform/device/Services.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempAssets.h"
#include "platform/testing/TempStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "services/SoundManager.h"
#include "stage/StageFixture.h"
#include "ui/AddWarningMarkWhenLimit.h"
#include "ui/EffectManager.h"

using namespace murkwell;

namespace {

// A stage as the effects see it: the game camera (10 units high, 75 UI units per world unit),
// the UI camera, a HUD with the score label, its pop-up template, the warning mark and the arrow,
// and the shared stage (stage/StageFixture.h), its EffectManager from a bare "Prefaps/EffectManager".
class EffectManagerTest : public ::testing::Test {
 protected:
  static constexpr float kMarkX0 = -600;  // the mark template sits at the left edge
  static constexpr float kMarkWidth = 80;
  static constexpr float kMarkHeight = 60;

  void SetUp() override {
    InstallHeadlessServices(h.engine());
    // A silent file stands in for the monster sound, so raising a warning has something to load.
    assets.AddSilentWav("Audios/SE_MonsterFish", 0.5);
    assets.AddFile("templates/Prefaps/EffectManager.json", R"({"components": [{"type": "EffectManager"}]})");
    SoundManager::Instance();

    GameObject& cam = h.Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    // Half the view height in world units. The view is thus 10 units high, and at 75 UI units each
    // that makes a HUD of 750, or 375 above and below the middle.
    cam.AddComponent<Camera>().orthographicSize = 5;
    Camera::CreateUICamera();

    hud = &h.Create("HUD");
    hud->SetLayer(Layers::kUI);
    GameObject& labelObj = h.Create("LabelScore", &hud->transform());
    labelObj.transform().SetLocalPosition({560, 330, 0});
    labelScore = &labelObj.AddComponent<Label>();
    labelScore->text = "0";
    GameObject& popObj = h.Create("ScoreText", &hud->transform());
    // The pop-up label is a template: it stays hidden while the copies made from it are shown.
    popObj.SetActive(false);
    scoreText = &popObj.AddComponent<Label>();
    scoreText->color = {1, 1, 0, 1};
    GameObject& markObj = h.Create("WarningText", &hud->transform());
    markObj.transform().SetLocalPosition({kMarkX0, 0, 0});
    mark = &markObj.AddComponent<Picture>();
    mark->width = kMarkWidth;
    mark->height = kMarkHeight;
    arrow = &h.Create("ArrowObj", &hud->transform());

    manager = &teststage::MakeStageManager(h);
    h.Step();  // the sound pool and the manager's first frame
    effects = manager->Effects();
    ASSERT_NE(effects, nullptr);
    effects->SetScoreText(scoreText);
    effects->SetWarningText(mark, arrow);
    manager->LblScore = labelScore;
    // Sounds recorded during the set-up are dropped, so a test that counts them sees only its own.
    Trace::ClearRecorded();
  }

  // Steps until `seconds` of game time have passed since `since`.
  void StepTo(double since, double seconds) {
    while (h.engine().time().time - since < seconds - 1e-6) h.Step();
  }
  // Game time, not wall time, so the waits come out the same however fast the tests run.
  double Now() { return h.engine().time().time; }

  // The live copies of a template under the HUD (the template itself excluded).
  template <class W>
  std::vector<W*> Copies(const std::string& name, const W* original) {
    // Inactive children are searched too, because a mark spends part of its blinking hidden.
    // Destroyed objects that are still attached are left out. The tests rely on the order: front
    // is the oldest copy and back() the newest.
    std::vector<W*> out;
    for (auto* w : hud->GetComponentsInChildren<W>(true))
      if (w != original && w->name() == name && !w->gameObject().IsDestroyed()) out.push_back(w);
    return out;
  }
  std::vector<Label*> PopUps() { return Copies<Label>(scoreText->name(), scoreText); }
  std::vector<Picture*> Marks() { return Copies<Picture>(mark->name(), mark); }

  TempStore store;
  TempAssets assets;
  // Declared last and so destroyed first: the engine goes while the temporary store and assets
  // still exist.
  Harness h;
  GameObject* hud = nullptr;
  Label* labelScore = nullptr;
  Label* scoreText = nullptr;
  Picture* mark = nullptr;
  GameObject* arrow = nullptr;
  GameManager* manager = nullptr;
  EffectManager* effects = nullptr;
};

// --- score pop-ups ----------------------------------------------------------------------------------

TEST_F(EffectManagerTest, APopUpWritesTheScoreOfItsMomentWhenItLands) {
  // A pop-up lands 1.4 s after it was made, so these two land at 1.4 s and 1.9 s. The looks come
  // 0.02 s before and after each.
  const double t0 = Now();
  manager->AddScore(10);  // score 10
  StepTo(t0, 0.5);
  manager->AddScore(30);  // score 40, while the first is still on its way
  ASSERT_EQ(PopUps().size(), 2u);
  EXPECT_EQ(PopUps()[0]->text, "+10");
  EXPECT_EQ(PopUps()[1]->text, "+30");

  StepTo(t0, 1.38);
  EXPECT_EQ(labelScore->text, "0") << "nothing is written before the first pop-up lands";
  StepTo(t0, 1.42);
  EXPECT_EQ(labelScore->text, "10") << "the first pop-up keeps the score it was made with";
  EXPECT_EQ(PopUps().size(), 1u);
  StepTo(t0, 1.88);
  EXPECT_EQ(labelScore->text, "10");
  StepTo(t0, 1.92);
  EXPECT_EQ(labelScore->text, "40");
  // One more frame passes before the last pop-up is expected to be gone, as the check above is
  // about the label alone.
  h.Step();
  EXPECT_TRUE(PopUps().empty());
}

TEST_F(EffectManagerTest, APopUpRisesFromTheFishThenFliesBesideTheLabel) {
  const double t0 = Now();
  effects->AddEffectScoreFrom({2, -1, 0}, labelScore->transform().localPosition(), 20, FishSize::Normal);
  ASSERT_EQ(PopUps().size(), 1u);
  Transform& pop = PopUps()[0]->transform();
  EXPECT_NEAR(pop.localPosition().x, 150, 1e-3);  // the fish as seen in the HUD: 75 UI units a unit
  EXPECT_NEAR(pop.localPosition().y, -75, 1e-3);
  EXPECT_NEAR(pop.localScale().x, 0.1f, 1e-6);

  StepTo(t0, 0.45);
  // The pop-up has risen 50 UI units from -75 and reached full size.
  EXPECT_NEAR(pop.localPosition().y, -25, 1e-3);
  EXPECT_NEAR(pop.localScale().x, 1, 1e-6);
  StepTo(t0, 1.37);
  // The label is at x = 560, so the pop-up ends 40 units to its right and does not cover the
  // number. The tolerance of 2 is there because the flight has 0.03 s left to run.
  EXPECT_NEAR(pop.localPosition().x, 600, 2);
  EXPECT_NEAR(pop.localPosition().y, 330, 2);
}

TEST_F(EffectManagerTest, ThePopUpTextAndColourFollowTheSign) {
  struct Case {
    int score;
    const char* text;
    Color color;
  };
  const Color templateColor = scoreText->color;
  // Zero carries no plus sign and keeps the template's colour; a loss brings its own minus sign
  // and turns red.
  for (const Case& c : {Case{0, "0", templateColor}, Case{25, "+25", templateColor}, Case{-40, "-40", Color{1, 0, 0, 1}}}) {
    effects->AddEffectScoreFrom({0, 0, 0}, {}, c.score, FishSize::Small);
    Label* pop = PopUps().back();
    EXPECT_EQ(pop->text, c.text) << c.score;
    EXPECT_EQ(pop->color, c.color) << c.score;
  }
}

TEST_F(EffectManagerTest, ANeedleHitAtLowScoreShowsMinusFortyAndTheLabelLandsOnZero) {
  manager->AddScore(25);
  // 1.5 s is longer than the 1.4 s a pop-up needs, so the label has been written before it is
  // read.
  h.StepSeconds(1.5f);
  ASSERT_EQ(labelScore->text, "25");
  manager->AddScore(-40);
  // The pop-up shows the full loss although just 25 points were there to lose: 25 - 40 would be
  // -15, and the score stops at 0.
  ASSERT_EQ(PopUps().size(), 1u);
  EXPECT_EQ(PopUps()[0]->text, "-40");
  h.StepSeconds(1.5f);
  EXPECT_EQ(manager->GetScore(), 0);
  EXPECT_EQ(labelScore->text, "0");
}

// --- floating texts ------------------------------------------------------------------------------------

TEST_F(EffectManagerTest, FloatingTextsKeepTheirTimes) {
  const double t0 = Now();
  const Color green{0, 1, 0, 1};
  effects->AddTextEffect({0, 1, 0}, "SCHOOL BONUS", green, 1.25f);
  effects->AddTextEffectFadeTo({0, 0, 0}, {0, 1.5f, 0}, "Yummy", green, 0.8f);
  ASSERT_EQ(PopUps().size(), 2u);
  Label* bonus = PopUps()[0];
  Label* fade = PopUps()[1];
  EXPECT_EQ(bonus->text, "SCHOOL BONUS");
  EXPECT_EQ(bonus->color, green);
  // The fade starts from nothing while the scale is already the final one; the rising text, by
  // contrast, is checked for its scale only after it has grown.
  EXPECT_EQ(fade->alpha(), 0) << "the fading text starts unseen";
  EXPECT_NEAR(fade->transform().localScale().x, 0.8f, 1e-6);

  StepTo(t0, 0.32);
  EXPECT_NEAR(bonus->transform().localScale().x, 1.25f, 1e-5);
  // The fish is at y = 1, which is 75 in the HUD, and the text has risen 100 above that.
  EXPECT_NEAR(bonus->transform().localPosition().y, 75 + 100, 1e-3);
  EXPECT_GT(fade->alpha(), 0.5f);
  EXPECT_LT(fade->alpha(), 1);
  // 0.75 * 0.65 is 0.4875 s, so 0.49 s is the first round moment after the fade-in ends.
  StepTo(t0, 0.49);
  EXPECT_NEAR(fade->alpha(), 1, 1e-5) << "fully in after 0.75 x 0.65 s";
  StepTo(t0, 0.52);
  ASSERT_EQ(PopUps().size(), 1u) << "the rising text is gone after half a second";
  // The target is 1.5 world units up, or 112.5 in the HUD. At 0.52 s the text should be about nine
  // tenths of the way, and the wide tolerance leaves the exact easing open.
  EXPECT_NEAR(fade->transform().localPosition().y, 112.5f * 0.9f, 15) << "still gliding up";
  StepTo(t0, 0.77);
  EXPECT_TRUE(PopUps().empty());
}

TEST_F(EffectManagerTest, ARisingTextNearASideIsMovedInUntilItAllShows) {
  Camera* ui = Camera::ui();
  ASSERT_NE(ui, nullptr);
  // The edges of what the UI camera shows, in world units, taken at half height since only x
  // matters.
  const float left = ui->ViewportToWorldPoint({0, 0.5f, 0}).x, right = ui->ViewportToWorldPoint({1, 0.5f, 0}).x;
  // Fish at the far sides and in the middle (x = 0 stays where it was).
  for (float fishX : {-8.8f, -2.0f, 0.0f, 8.8f}) {
    const double t0 = Now();
    effects->AddTextEffect({fishX, 1, 0}, "SCHOOL BONUS", {0, 1, 0, 1}, 1.25f);
    Label* text = PopUps().back();
    StepTo(t0, 0.32);  // grown to its full size
    // printedSize is the unscaled text, so it is multiplied by the grown scale of 1.25 and halved
    // to get the reach on each side of the centre.
    const float half = text->printedSize().x * 1.25f * 0.5f;
    ASSERT_GT(half, 50) << "the font measures the text";
    const float x = text->transform().position().x;
    EXPECT_GE(x - half, left) << fishX;
    EXPECT_LE(x + half, right) << fishX;
    // This holds for the fish at -2 and 0, whose texts fit without being moved: -2 must give
    // exactly -150.
    if (std::abs(fishX) < 3) {
      EXPECT_NEAR(x, fishX * 75, 1e-3) << "a text with room stays over its fish";
    }
    // Waits past the half second a rising text lives, so the next round starts with none on
    // screen.
    StepTo(t0, 0.6);
  }
}

TEST_F(EffectManagerTest, ATextFlyingToTheClockAlsoWritesTheScoreItWasMadeWith) {
  manager->AddScore(30);
  h.StepSeconds(1.5f);
  const double t0 = Now();
  // The target is given in world coordinates, so the clock's place in the HUD is converted first.
  const Vector3 clock = hud->transform().TransformPoint({-500, 330, 0});
  effects->AddTextEffectTo({0, 0, 0}, clock, "+5", 1);
  // Overwriting the label shows that landing really writes to it. What appears is the score of 30,
  // not the "+5" that was flying.
  labelScore->text = "changed meanwhile";
  StepTo(t0, 0.98);
  ASSERT_EQ(PopUps().size(), 1u);
  EXPECT_NEAR(PopUps()[0]->transform().position().x, clock.x, 5);
  StepTo(t0, 1.02);
  EXPECT_TRUE(PopUps().empty());
  EXPECT_EQ(labelScore->text, "30");
}

// --- the monster warning -----------------------------------------------------------------------------

TEST_F(EffectManagerTest, TheMarkStaysOnScreenOnTheFishsSide) {
  struct Case {
    Vector3 fish;
    float markX, markY;
  };
  // The mark's y is held between these two bounds: 60 - 375 = -315 at the bottom and 375 - 210 =
  // 165 at the top.
  const float bottom = kMarkHeight - 375;       // -315
  const float top = 375 - 3.5f * kMarkHeight;   // 165
  // The fish's height times 75 is held to the bounds: 20 gives 1500 and becomes 165, 1 gives 75
  // and stays, -4.3 gives -322.5 and becomes -315. The x of the mark depends only on the side the
  // fish is on.
  const Case cases[] = {
      {{3, 20, 0}, -kMarkX0, top},      // far above, right half: mirrored side
      {{-3, -20, 0}, kMarkX0, bottom},  // far below, left half: the template's side
      {{0, 1, 0}, kMarkX0, 75},         // in range; x = 0 is not "right"
      {{5, -4.3f, 0}, -kMarkX0, bottom},
      {{-5, 2.2f, 0}, kMarkX0, 165},    // exactly at the top bound
  };
  for (const Case& c : cases) {
    GameObject& fish = h.Create("Monster");
    fish.transform().SetPosition(c.fish);
    effects->AddWarningMark(fish.transform());
    Picture* copy = Marks().back();
    EXPECT_NEAR(copy->transform().localPosition().x, c.markX, 1e-3) << c.fish.x << "," << c.fish.y;
    EXPECT_NEAR(copy->transform().localPosition().y, c.markY, 1e-3) << c.fish.x << "," << c.fish.y;
    EXPECT_FALSE(copy->gameObject().activeSelf()) << "a new mark starts hidden";
    // The arrow sits outside the mark, a little higher.
    const float side = c.markX > 0 ? 1.0f : -1.0f;
    // 0.65 * 80 = 52, so the arrow stands at 652 or -652, further out than the mark on either
    // side.
    EXPECT_NEAR(arrow->transform().localPosition().x, c.markX + side * 0.65f * kMarkWidth, 1e-3);
    EXPECT_NEAR(arrow->transform().localPosition().y, c.markY + 30, 1e-3);
    EXPECT_TRUE(arrow->activeSelf());
  }
  // One sound for each warning raised. This depends on the record having been cleared at the end
  // of SetUp.
  EXPECT_EQ(Trace::Recorded("sound").size(), std::size(cases));
}

TEST_F(EffectManagerTest, TheArrowPointsAtTheFish) {
  for (Vector3 fishAt : {Vector3{12, 0, 0}, Vector3{3, 20, 0}, Vector3{-9, -8, 0}}) {
    GameObject& fish = h.Create("Monster");
    fish.transform().SetPosition(fishAt);
    effects->AddWarningMark(fish.transform());
    // The fish's place in HUD units, the space in which the arrow's local position is given, so
    // the two can be subtracted.
    const Vector3 seen{fishAt.x * 75, fishAt.y * 75, 0};
    const Vector3 from = arrow->transform().localPosition();
    const float angle = arrow->transform().localEulerAngles().z * kPi / 180;
    const float length = std::hypot(seen.x - from.x, seen.y - from.y);
    // Cosine and sine are compared instead of the angle, because -7 and 353 degrees are the same
    // direction. For the fish at x = 12 the arrow at (652, 30) looks along (248, -30), which is
    // about -7 degrees.
    EXPECT_NEAR(std::cos(angle), (seen.x - from.x) / length, 1e-4) << fishAt.x;
    EXPECT_NEAR(std::sin(angle), (seen.y - from.y) / length, 1e-4) << fishAt.x;
  }
}

TEST_F(EffectManagerTest, MarksBlinkAndTheFirstToEndHidesTheSharedArrow) {
  GameObject& first = h.Create("Monster 1");
  GameObject& second = h.Create("Monster 2");
  second.transform().SetPosition({4, 0, 0});
  const double t0 = Now();
  // The first monster is at x = 0 and gets its mark on the left; the second, at x = 4, gets one on
  // the right. That is how the jump of the shared arrow is seen below.
  effects->AddWarningMark(first.transform());
  Picture* firstMark = Marks()[0];
  // Kept as a Ref, since the mark is destroyed during the test and a raw pointer could not be
  // asked about it afterwards.
  Ref<GameObject> firstObj = &firstMark->gameObject();

  // Hidden, shown, hidden, shown, hidden (0.2 s each), then shown until 2.2 s.
  const bool shownAt[] = {false, true, false, true, false, true};
  for (int i = 0; i < 6; ++i) {
    // Looks in the middle of each 0.2 s phase, at 0.1, 0.3 and so on up to 1.1 s, well away from
    // the moments of switching.
    StepTo(t0, 0.1 + 0.2 * i);
    EXPECT_EQ(firstMark->gameObject().activeSelf(), shownAt[i]) << "at " << 0.1 + 0.2 * i << " s";
  }

  StepTo(t0, 1.0);
  effects->AddWarningMark(second.transform());
  EXPECT_GT(arrow->transform().localPosition().x, 0) << "the arrow jumps to the newer mark";
  StepTo(t0, 2.15);
  EXPECT_TRUE(firstObj);
  EXPECT_TRUE(arrow->activeSelf());
  StepTo(t0, 2.25);
  EXPECT_FALSE(firstObj) << "gone 2.2 s after it was raised";
  EXPECT_FALSE(arrow->activeSelf()) << "the first mark's end hides the arrow";
  ASSERT_EQ(Marks().size(), 1u) << "while the second one still blinks";
  // The second mark was raised at 1.0 s and also lives 2.2 s, so it is gone by 3.2 s.
  StepTo(t0, 3.35);
  EXPECT_TRUE(Marks().empty());
}

TEST_F(EffectManagerTest, OnlyAMonsterTurningAtTheEdgeRaisesAWarning) {
  struct Case {
    FishSize size;
    std::size_t marks;
  };
  for (const Case& c : {Case{FishSize::Big, 0}, Case{FishSize::Monster, 1}}) {
    GameObject& fishObj = h.Create("Fish");
    fishObj.SetActive(false);  // set up as a spawner would before it swims
    Fish& fish = fishObj.AddComponent<Fish>();
    fish.SetSizeOfFish(c.size);
    fishObj.AddComponent<AddWarningMarkWhenLimit>();
    fishObj.SetActive(true);
    h.Step();
    // The count is compared with the one before, so marks left from an earlier round do not
    // matter.
    const std::size_t before = Marks().size();
    // The turn at the edge is called directly, which spares the test the swim to get there.
    fish.ToLimitHorizontal(fish.transform());
    EXPECT_EQ(Marks().size() - before, c.marks) << ToInt(c.size);
  }
}

// --- flourishes ----------------------------------------------------------------------------------------

// A stage with a player fish (switched off: it only marks where the player is) and an effect
// manager whose Small list holds one flourish, Big two, and Normal none.
class FlourishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lists refer to children by their id within the template. The two big ones are inactive
    // and share a name, while the small one is left active so that a test can see the manager hide
    // it.
    assets.AddFile("templates/Prefaps/EffectManager.json", R"({
      "components": [{"type": "EffectManager", "_listSmall": [{"ref": "small"}], "_listNormal": [],
                      "_listBig": [{"ref": "big1"}, {"ref": "big2"}]}],
      "children": [{"id": "small", "name": "FlourishSmall", "transform": {"scale": [0.8, 0.8, 1]}},
                   {"id": "big1", "name": "FlourishBig", "active": false},
                   {"id": "big2", "name": "FlourishBig", "active": false}]})");
    teststage::RegisterStage(h, "Stage", {}, [](GameManager& gm) { teststage::AddPlayer(gm, {{3, 1, 0}}); });
    InstallAssetScenes(h.engine());
    ASSERT_TRUE(h.engine().LoadSceneNow("Stage"));
    manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    effects = manager->Effects();
    ASSERT_NE(effects, nullptr);
    // The templates are noted straight after loading, while they are the sole children, because
    // copies carry the same names and could not be told apart later.
    for (auto& child : effects->gameObject().children()) templates.push_back(child.get());
  }
  // The flourish copies shown now (the templates are not counted).
  std::vector<GameObject*> Shown(const std::string& name) {
    std::vector<GameObject*> out;
    for (auto& child : effects->gameObject().children())
      if (child->name() == name && child->activeSelf() && !child->IsDestroyed() &&
          std::find(templates.begin(), templates.end(), child.get()) == templates.end())
        out.push_back(child.get());
    return out;
  }
  std::vector<GameObject*> templates;

  TempStore store;
  TempAssets assets;
  Harness h;
  GameManager* manager = nullptr;
  EffectManager* effects = nullptr;
};

TEST_F(FlourishTest, AboutHalfOfTheBitesOfASizeWithFlourishesShowOne) {
  struct Case {
    FishSize size;
    const char* name;
    int lowest, highest;  // out of 400 bites; 49 % expected
  };
  // At 49 % the expected count is 196 of 400 with a standard deviation of about 10, so the bounds
  // lie 3.6 deviations out on both sides and chance rarely crosses them. The monster row counts
  // big flourishes, to show that it does not borrow from that list.
  const Case cases[] = {
      {FishSize::Small, "FlourishSmall", 160, 232},
      {FishSize::Big, "FlourishBig", 160, 232},
      {FishSize::Normal, "FlourishNormal", 0, 0},  // an empty list
      {FishSize::Monster, "FlourishBig", 0, 0},    // a monster never gets one
  };
  for (const Case& c : cases) {
    const std::size_t before = Shown(c.name).size();
    for (int i = 0; i < 400; ++i) effects->AddRandomEffect(c.size);
    const int shown = static_cast<int>(Shown(c.name).size() - before);
    EXPECT_GE(shown, c.lowest) << ToInt(c.size);
    EXPECT_LE(shown, c.highest) << ToInt(c.size);
    // Lets the flourishes of this size run out before the next size is tried.
    h.StepSeconds(1);
  }
}

TEST_F(FlourishTest, AFlourishPopsUpBesideThePlayerAndGoes) {
  std::vector<GameObject*> shown;
  // A bite shows a flourish about half the time, so it is tried until one appears; fifty misses in
  // a row are practically impossible. No frame is stepped in between, so the flourish is seen at
  // its very start, with a scale of 0.
  for (int i = 0; i < 50 && shown.empty(); ++i) {
    effects->AddRandomEffect(FishSize::Small);
    shown = Shown("FlourishSmall");
  }
  ASSERT_EQ(shown.size(), 1u);
  Ref<GameObject> flourish = shown[0];
  const Vector3 at = flourish->transform().position();
  // The player stands at (3, 1): the flourish may be up to 0.2 to either side and is 0.1 to 0.3
  // above.
  EXPECT_GE(at.x, 3 - 0.2f);
  EXPECT_LE(at.x, 3 + 0.2f);
  EXPECT_GE(at.y, 1 + 0.1f);
  EXPECT_LE(at.y, 1 + 0.3f);
  EXPECT_EQ(flourish->transform().localScale().x, 0);
  EXPECT_FALSE(templates[0]->activeSelf()) << "its template is hidden";

  h.StepSeconds(0.17f);
  EXPECT_NEAR(flourish->transform().localScale().x, 0.8f, 1e-5) << "grown back to the template's scale";
  // 0.87 s after the start the flourish is still there, and at 0.92 s it is gone.
  h.StepSeconds(0.7f);
  EXPECT_TRUE(flourish);
  h.StepSeconds(0.05f);
  EXPECT_FALSE(flourish);
}

// --- the authored template -----------------------------------------------------------------------------

TEST(EffectManagerTemplate, ItsBurstsPlayWhereAskedAndRemoveThemselves) {
  Harness h;
  // This is the template the game ships, not the bare one the fixtures write, so it also checks
  // that its authored references hold.
  GameObject* original = Resources::Load("Prefaps/EffectManager");
  ASSERT_NE(original, nullptr);
  GameObject& copy = Instantiate(*original);
  copy.SetActive(true);
  auto* effects = copy.GetComponent<EffectManager>();
  ASSERT_NE(effects, nullptr);
  // The authored children are counted first. New bursts are appended after them, so the child at
  // this index is the first burst made below.
  const std::size_t hidden = copy.transform().childCount();

  effects->AddParticleEat({1, 2, 0});
  effects->AddParticlePearl({-1, 0, 0});
  ASSERT_EQ(copy.transform().childCount(), hidden + 2);
  Transform& burst = copy.transform().GetChild(static_cast<int>(hidden));
  EXPECT_TRUE(burst.gameObject().activeInHierarchy());
  EXPECT_NEAR(burst.position().x, 1, 1e-5);
  EXPECT_NEAR(burst.position().y, 2, 1e-5);

  h.StepSeconds(0.5f);
  EXPECT_EQ(copy.transform().childCount(), hidden) << "bursts go by themselves; the templates stay";
  EXPECT_FALSE(h.log.Contains("EffectManager", LogLevel::Error));
}

TEST(EffectManagerTemplate, TheOtherEffectTemplatesLoad) {
  Harness h;
  for (const char* path : {"Prefaps/Explosion", "Prefaps/ParticleStun", "Prefaps/ParticleInk",
                           "Prefaps/ParticleDashBackWater", "Prefaps/StunImg"}) {
    // An EXPECT lets the loop go on, so one run reports each template that fails to load.
    EXPECT_NE(Resources::Load(path), nullptr) << path;
  }
  EXPECT_FALSE(h.log.Contains("Prefaps/", LogLevel::Error));
}

}  // namespace

TEST_F(EffectManagerTest, PopUpsStartedTogetherStackALineApartSoNoneIsPrintedOverAnother) {
  const double t0 = Now();
  const Vector3 to = labelScore->transform().localPosition();
  // Pop-ups are stacked by the height of the template label, so the test follows that value and
  // not a fixed number.
  const float line = scoreText->height;
  effects->AddEffectScoreFrom({2, -1, 0}, to, 500, FishSize::Small);  // a school bonus and two bites
  effects->AddEffectScoreFrom({2, -1, 0}, to, 10, FishSize::Small);
  // 0.2 world units to the side is just 15 UI units, so this text would still be printed over the
  // others and has to take the third line.
  effects->AddEffectScoreFrom({2.2f, -1, 0}, to, 10, FishSize::Small);
  std::vector<Label*> pops = PopUps();
  ASSERT_EQ(pops.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(pops[i]->transform().localPosition().y, -75 + i * line, 1e-3) << i;

  StepTo(t0, 0.45);  // risen and holding: still a line apart
  for (int i = 1; i < 3; ++i)
    EXPECT_NEAR(pops[i]->transform().localPosition().y - pops[i - 1]->transform().localPosition().y, line, 1e-3);

  StepTo(t0, 0.6);  // the three are flying to the label: the next one starts at the fish again
  // The stack has left the fish by now, so the new pop-up starts on the lowest line again and not
  // on a fourth.
  effects->AddEffectScoreFrom({2, -1, 0}, to, 10, FishSize::Small);
  pops = PopUps();
  ASSERT_EQ(pops.size(), 4u);
  EXPECT_NEAR(pops.back()->transform().localPosition().y, -75, 1e-3);

  // x = -3 is -225 in the HUD, 375 units from the pop-up just made at 150, so both can use the
  // same height.
  effects->AddEffectScoreFrom({-3, -1, 0}, to, 10, FishSize::Small);  // far to the side: no need to stack
  EXPECT_NEAR(PopUps().back()->transform().localPosition().y, -75, 1e-3);
}
