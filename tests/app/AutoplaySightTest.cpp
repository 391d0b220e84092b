// The bot's sight must answer exactly what the engine's look-ups answer (the same components in
// the same order), after every kind of change to the scene graph, or the bot would decide on
// other fish than before; and the per-object questions must match GetComponent and
// GetComponentInChildren, inactive children included when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/AutoplaySight.h"
#include "creatures/BossController.h"
#include "creatures/Fish.h"
#include "creatures/FishSafeArea.h"
#include "creatures/Item.h"
#include "creatures/JellyFish.h"
#include "creatures/PelicanController.h"
#include "platform/Engine.h"
#include "platform/testing/Harness.h"
#include "play/GameManager.h"

using namespace murkwell;

namespace {

// Component classes of their own, enough of them to make the kinds table grow.
template <int N> class Filler final : public ComponentOf<Filler<N>> {
 public:
  static constexpr const char* kTypeName = "TestSightFiller";
};
template <int... N> void AddFillers(GameObject& go, std::integer_sequence<int, N...>) {
  (go.AddComponent<Filler<N>>(), ...);
}

class Sight : public testing::Test {
 protected:
  // Every list the sight keeps against the engine's answer today.
  void ExpectSameAsEngine(const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(sight.All<Fish>(), FindObjectsOfType<Fish>());
    EXPECT_EQ(sight.All<Item>(), FindObjectsOfType<Item>());
    EXPECT_EQ(sight.All<BossController>(), FindObjectsOfType<BossController>());
    EXPECT_EQ(sight.All<PelicanController>(), FindObjectsOfType<PelicanController>());
    EXPECT_EQ(sight.First<GameManager>(), FindObjectOfType<GameManager>());
  }

  Harness h;
  AutoplaySight sight;
};

// A world of fish, a boss (a fish too), items and a pelican, nested and hidden, changed one way
// after another; each answer is checked after the sight has kept the one before.
TEST_F(Sight, ListsFollowEveryChangeOfTheGraph) {
  GameObject& school = h.Create("school");
  GameObject& a = h.Create("a", &school.transform());
  Fish& fishA = a.AddComponent<Fish>();
  GameObject& boss = h.Create("boss");
  boss.AddComponent<BossController>();
  GameObject& b = h.Create("b", &school.transform());
  b.AddComponent<Fish>();
  b.AddComponent<Item>();  // two kinds on one object
  GameObject& hidden = h.Create("hidden");
  hidden.AddComponent<Fish>();
  hidden.SetActive(false);
  ExpectSameAsEngine("built");
  ASSERT_EQ(sight.All<Fish>().size(), 3u);  // a, the boss, b: never the hidden one

  hidden.SetActive(true);
  ExpectSameAsEngine("a hidden fish shown");
  h.Create("late").AddComponent<Item>();
  ExpectSameAsEngine("an object added");
  school.SetActive(false);
  ExpectSameAsEngine("a parent hidden");
  school.SetActive(true);
  b.transform().SetParent(&boss.transform());
  ExpectSameAsEngine("an object moved under another");
  Engine::Current().Destroy(fishA);
  ExpectSameAsEngine("a component destroyed");
  Engine::Current().Destroy(boss);
  ExpectSameAsEngine("an object with a child destroyed");
  const std::vector<Fish*>& left = sight.All<Fish>();
  EXPECT_EQ(std::find(left.begin(), left.end(), &fishA), left.end());
  EXPECT_EQ(left.size(), 1u);  // only the fish shown again
}

TEST_F(Sight, ObjectQuestionsMatchTheEngine) {
  GameObject& fish = h.Create("fish");
  fish.AddComponent<Fish>();
  GameObject& body = h.Create("body", &fish.transform());
  GameObject& area = h.Create("area", &body.transform());
  FishSafeArea& safe = area.AddComponent<FishSafeArea>();
  area.SetActive(false);  // found only when inactive children count

  EXPECT_EQ(sight::GetInChildren<FishSafeArea>(fish, true), fish.GetComponentInChildren<FishSafeArea>(true));
  EXPECT_EQ(sight::GetInChildren<FishSafeArea>(fish, true), &safe);
  EXPECT_EQ(sight::GetInChildren<FishSafeArea>(fish, false), nullptr);
  EXPECT_EQ(sight::Get<PelicanController>(fish), nullptr);
  PelicanController& pelican = fish.AddComponent<PelicanController>();
  EXPECT_EQ(sight::Get<PelicanController>(fish), &pelican);
  Engine::Current().Destroy(pelican);  // marked: no longer answered, as GetComponent does
  EXPECT_EQ(sight::Get<PelicanController>(fish), fish.GetComponent<PelicanController>());
  EXPECT_EQ(sight::Get<PelicanController>(fish), nullptr);
}

// Past a few hundred classes the table grows; what it knew before must still be known.
TEST_F(Sight, KindsSurviveTheTableGrowing) {
  GameObject& fish = h.Create("fish");
  Fish& f = fish.AddComponent<Fish>();
  EXPECT_EQ(sight::As<Fish>(&f), &f);
  GameObject& filler = h.Create("filler");
  AddFillers(filler, std::make_integer_sequence<int, 300>{});
  for (const auto& c : filler.components()) EXPECT_EQ(sight::As<Fish>(c.get()), nullptr);
  EXPECT_EQ(sight::As<Fish>(&f), &f);
  EXPECT_EQ(sight::As<Item>(&f), nullptr);
  ExpectSameAsEngine("after the fillers");
}

}  // namespace

namespace {

// A fish class of the test's own: never met by the sight before the case that adds one.
class NewFish final : public ComponentOf<NewFish, Fish> {
 public:
  static constexpr const char* kTypeName = "TestSightNewFish";
};


// The world every case starts from (the lists are read once before the change):
//   reef [Filler<0>]         f1 [Fish] under reef
//   f2 [Fish, Filler<1>]     crate [Item]
//   rock [Filler<2>] (inactive)
//   jelly [JellyFish]
struct World {
  Harness h;
  AutoplaySight sight;
  GameObject* reef = nullptr;
  GameObject* f1 = nullptr;
  GameObject* f2 = nullptr;
  GameObject* crate = nullptr;
  GameObject* rock = nullptr;

  World() {
    h.engine().RegisterScene("Extra", [](Scene&) {
      GameObject::Create("x").AddComponent<Fish>();
      GameObject::Create("y").AddComponent<Filler<3>>();
    });
    reef = &h.Create("reef");
    reef->AddComponent<Filler<0>>();
    f1 = &h.Create("f1", &reef->transform());
    f1->AddComponent<Fish>();
    f2 = &h.Create("f2");
    f2->AddComponent<Fish>();
    f2->AddComponent<Filler<1>>();
    crate = &h.Create("crate");
    crate->AddComponent<Item>();
    rock = &h.Create("rock");
    rock->AddComponent<Filler<2>>();
    rock->SetActive(false);
    h.Create("jelly").AddComponent<JellyFish>();
    h.Step();
  }
};

struct SightChange {
  const char* what;
  std::function<void(World&)> apply;
};

class SightChangeTest : public testing::TestWithParam<SightChange> {};

// Each list is kept by the classes of its kind; after each change below every list must be
// exactly a fresh walk's answer, whether the change touched its kind or only other classes.
TEST_P(SightChangeTest, KeptListsMatchAFreshWalk) {
  World w;
  AutoplaySight& sight = w.sight;
  ASSERT_EQ(sight.All<Fish>(), WalkedComponents<Fish>());
  ASSERT_EQ(sight.All<Item>(), WalkedComponents<Item>());
  ASSERT_EQ(sight.All<JellyFish>(), WalkedComponents<JellyFish>());
  const std::vector<Fish*> fishBefore = WalkedComponents<Fish>();
  const std::vector<Item*> itemsBefore = WalkedComponents<Item>();

  GetParam().apply(w);

  EXPECT_EQ(sight.All<Fish>(), WalkedComponents<Fish>());
  EXPECT_EQ(sight.All<Item>(), WalkedComponents<Item>());
  EXPECT_EQ(sight.All<JellyFish>(), WalkedComponents<JellyFish>());
  EXPECT_EQ(sight.All<PelicanController>(), WalkedComponents<PelicanController>());
  EXPECT_EQ(sight.All<Fish>(), FindObjectsOfType<Fish>());
  // Each case changes what is found; otherwise it would prove nothing.
  EXPECT_TRUE(WalkedComponents<Fish>() != fishBefore || WalkedComponents<Item>() != itemsBefore);
}

const SightChange kSightChanges[] = {
    {"unrelated class changed after a fish was added",
     [](World& w) {
       w.h.Create("f3").AddComponent<Fish>();
       w.crate->AddComponent<Filler<4>>();
     }},
    {"unrelated class changed and read, then a fish removed",
     [](World& w) {
       w.rock->SetActive(true);
       w.h.Create("stone").AddComponent<Filler<5>>();
       EXPECT_EQ(w.sight.All<Fish>(), WalkedComponents<Fish>());  // kept: nothing of a fish changed
       Destroy(*w.f2->GetComponent<Fish>());
     }},
    {"fish hidden with an unrelated parent", [](World& w) { w.reef->SetActive(false); }},
    {"fish moved under an inactive unrelated parent", [](World& w) { w.f1->transform().SetParent(&w.rock->transform()); }},
    {"fish shown with an unrelated parent",
     [](World& w) {
       w.f1->transform().SetParent(&w.rock->transform());
       EXPECT_EQ(w.sight.All<Fish>(), WalkedComponents<Fish>());
       w.rock->SetActive(true);
     }},
    {"unrelated parent moved among its siblings", [](World& w) { w.reef->transform().SetAsLastSibling(); }},
    {"unrelated parent destroyed at the frame's end",
     [](World& w) {
       Destroy(*w.reef);
       w.h.Step();
     }},
    {"item under a fish, its unrelated component destroyed",
     [](World& w) {
       w.h.Create("shell", &w.f2->transform()).AddComponent<Item>();
       EXPECT_EQ(w.sight.All<Item>(), WalkedComponents<Item>());
       Destroy(*w.f2->GetComponent<Filler<1>>());
       w.h.Step();
     }},
    {"fish of a class never seen before", [](World& w) { w.h.Create("new", &w.reef->transform()).AddComponent<NewFish>(); }},
    {"scene loaded additively", [](World& w) { w.h.engine().LoadSceneNow("Extra", LoadSceneMode::Additive); }},
    {"scene unloaded", [](World& w) { w.h.engine().UnloadScene(w.h.engine().activeScene()); }},
    {"scene loaded in place of the others",
     [](World& w) {
       w.h.engine().LoadScene("Extra");
       w.h.Step();
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, SightChangeTest, testing::ValuesIn(kSightChanges),
                         [](const testing::TestParamInfo<SightChange>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

}  // namespace
