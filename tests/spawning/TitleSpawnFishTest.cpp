/*
 * Drives a title spawner frame by frame, from a scene written as JSON, and checks the fish it
 * releases. TitleScreen stores that scene as a temporary asset, loads it by name and lets a test
 * advance the clock and collect the fish under the spawner. One test follows the count over
 * successive batches, the other checks the limits, place and heading given to a single batch. Each
 * asserts `loaded` first, since TitleFish dereferences the spawner it looks up.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "creatures/Fish.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/data/AssetScenes.h"
#include "platform/data/Resources.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempAssets.h"
#include "spawning/TitleSpawnFish.h"

namespace murkwell {
namespace {

using nlohmann::json;

// A title screen: the four markers of the swimming box (x -8..8, y -4..4) and a title spawner
// at (2, -1) with its title fish template; no stage manager anywhere.
class TitleScreen {
 public:
  TitleScreen(float rate, int total) {
    Random::Seed(5);
    json spawner = {{"name", "TitleSpawner"},
                    {"transform", {{"position", {2, -1}}}},
                    {"components",
                     {{{"type", "TitleSpawnFish"},
                       {"_fishPrefap", {{"ref", "fish"}}},
                       {"_totalQuantity", total},
                       {"_timeSpawn", 1},
                       {"_rangeSpawn", 2},
                       {"_rateSpawn", rate},
                       {"_limitLeft", {{"ref", "left"}}},
                       {"_limitRight", {{"ref", "right"}}},
                       {"_limiTop", {{"ref", "top"}}},
                       {"_limitBottom", {{"ref", "bottom"}}}}}},
                    {"children",
                     {{{"id", "fish"},
                       {"name", "TitleFish"},
                       {"components",
                        {{{"type", "Fish"},
                          {"_forTitle", true},
                          {"_limitSpeedMove", {2, 1}},
                          {"_rangeTimeChangeDirection", {1, 2}}}}}}}}};
    json objects = json::array({
        {{"id", "left"}, {"name", "Left"}, {"transform", {{"position", {-8, 0}}}}},
        {{"id", "right"}, {"name", "Right"}, {"transform", {{"position", {8, 0}}}}},
        {{"id", "top"}, {"name", "Top"}, {"transform", {{"position", {0, 4}}}}},
        {{"id", "bottom"}, {"name", "Bottom"}, {"transform", {{"position", {0, -4}}}}},
        spawner,
    });
    // The file has to be there before the scene is loaded by name. The result goes into `loaded`
    // because a constructor cannot hold an ASSERT, which works by returning.
    assets.AddFile("scenes/TitleFishTest.json", json{{"objects", objects}}.dump(2));
    InstallAssetScenes(h.engine());
    loaded = h.engine().LoadSceneNow("TitleFishTest");
  }
  ~TitleScreen() { Resources::Clear(); }

  std::vector<Fish*> TitleFish() { return h.engine().FindByName("TitleSpawner")->GetComponentsInChildren<Fish>(false); }
  // Steps whole frames until the clock reaches `seconds`. The 1e-6 keeps a clock that has summed
  // to a hair below the target from costing one frame more.
  void StepTo(float seconds) {
    while (h.engine().time().time + 1e-6 < seconds) h.Step();
  }

  Harness h;
  TempAssets assets;
  bool loaded = false;
};

struct TitleCase {
  float rate;
  int total;
  int afterFirst, afterSecond, afterThird;
};

class TitleSpawnFishBatches : public ::testing::TestWithParam<TitleCase> {};

// With rate 2.5 and total 7 a batch is 3, so the counts run 3, 6 and then 7, the last batch cut to
// the one fish left. The targets lie 0.05 s past each whole second so that the batch due has run,
// and the wait until 6.05 shows that nothing follows the total.
TEST_P(TitleSpawnFishBatches, BatchesRoundTheRateUpAndStopAtTheTotal) {
  const TitleCase c = GetParam();
  TitleScreen title(c.rate, c.total);
  ASSERT_TRUE(title.loaded);
  title.h.Step();
  EXPECT_EQ(title.TitleFish().size(), static_cast<size_t>(c.afterFirst));
  title.StepTo(1.05f);
  EXPECT_EQ(title.TitleFish().size(), static_cast<size_t>(c.afterSecond));
  title.StepTo(2.05f);
  EXPECT_EQ(title.TitleFish().size(), static_cast<size_t>(c.afterThird));
  title.StepTo(6.05f);
  EXPECT_EQ(title.TitleFish().size(), static_cast<size_t>(c.afterThird));
}

INSTANTIATE_TEST_SUITE_P(Rates, TitleSpawnFishBatches,
                         ::testing::Values(TitleCase{2.5f, 7, 3, 6, 7},   // 2.5 makes 3
                                           TitleCase{2.0f, 6, 2, 4, 6},
                                           TitleCase{0.5f, 2, 1, 2, 2},   // any rate above 0 makes one
                                           TitleCase{0.0f, 5, 0, 0, 0}));

TEST(TitleSpawnFishTest, TitleFishSwimInsideTheMarkersBox) {
  TitleScreen title(2.5f, 3);
  ASSERT_TRUE(title.loaded);
  title.h.Step();
  auto fish = title.TitleFish();
  ASSERT_EQ(fish.size(), 3u);
  GameObject& spawner = *title.h.engine().FindByName("TitleSpawner");
  EXPECT_FALSE(spawner.transform().GetChild(0).gameObject().activeSelf()) << "the template stays inactive";
  for (Fish* f : fish) {
    EXPECT_EQ(f->_limitHorizontal, Vector2(-8, 8));
    EXPECT_EQ(f->_limitVertical, Vector2(-4, 4));
    const Vector3 p = f->transform().position();
    // The spawner is at (2, -1): x is half a unit to its right, and y runs from its own height to
    // 2 above it, the `_rangeSpawn`.
    EXPECT_NEAR(p.x, 2.5f, 0.05f);
    EXPECT_GE(p.y, -1.0f - 0.05f);
    EXPECT_LE(p.y, 1.0f + 0.05f);
    // Half a unit right of their spawner, so they head left, back towards it.
    EXPECT_LT(f->DirectionMove().x, 0.0f);
  }
}

}  // namespace
}  // namespace murkwell
