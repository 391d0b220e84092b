// The bot's sight must answer exactly what the engine's look-ups answer (the same components in
// the same order), after every kind of change to the scene graph, or the bot would decide on
// other fish than before; and the per-object questions must match GetComponent and
// GetComponentInChildren, inactive children included when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/AutoplaySight.h"
#include "creatures/BossController.h"
#include "creatures/Fish.h"
#include "creatures/FishSafeArea.h"
#include "creatures/Item.h"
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
