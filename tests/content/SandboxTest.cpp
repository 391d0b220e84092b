// The items sandbox opens with every item kind, the mines, oysters and balloons, and no complaint.

#include <gtest/gtest.h>

#include <set>

#include "creatures/BalloonManager.h"
#include "creatures/Item.h"
#include "creatures/ItemTrigger.h"
#include "creatures/PearlController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/data/AssetScenes.h"
#include "platform/data/Resources.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempStore.h"
#include "spawning/SpawnStarFish.h"

using namespace murkwell;

TEST(ItemsSandbox, ShowsEveryItemKindMinesOystersAndBalloonsWithoutAComplaint) {
  TempStore store;
  Harness h;
  // The scenes must be installed before one can be loaded by name.
  InstallAssetScenes(h.engine());
  ASSERT_TRUE(h.engine().LoadSceneNow("Sandbox_items"));
  h.StepSeconds(2);

  // Info lines pass, and so do those about the missing GameUIManager, as this scene is played
  // without one.
  for (const LogLine& line : h.log.lines)
    EXPECT_TRUE(line.level == LogLevel::Info || line.text.find("no GameUIManager") != std::string::npos) << line.text;
  // A set, because several items may share a kind; only whether each kind appears matters.
  std::set<ItemType> kinds;
  // Inactive objects are not asked for here, so a kind that is present but hidden does not count.
  for (Item* item : FindObjectsOfType<Item>()) kinds.insert(item->TypeOfItem());
  for (ItemType kind : {ItemType::StarFish, ItemType::Pearl, ItemType::StunItem, ItemType::SpeedUp, ItemType::Boom,
                        ItemType::Fury, ItemType::Shield, ItemType::Time, ItemType::Mushroom, ItemType::ExpandLight,
                        ItemType::FishBait})
    EXPECT_TRUE(kinds.count(kind)) << "kind " << static_cast<int>(kind);
  EXPECT_EQ(FindObjectsOfType<ItemTrigger>().size(), 2u);
  EXPECT_EQ(FindObjectsOfType<PearlController>().size(), 3u);
  // Each spawner adds 1 only if it moves balloons and also has a balloon prefab set; otherwise the
  // condition is false and adds 0.
  int balloonSpawners = 0;
  for (SpawnStarFish* spawner : FindObjectsOfType<SpawnStarFish>())
    balloonSpawners += spawner->Type == SpawnStarFish::MoveType::BalloonMove && spawner->_balloonPrefap;
  EXPECT_EQ(balloonSpawners, 1) << "balloons carry star fish above the water";
  // Loaded resources are shared by the whole process, so they are emptied for the next test.
  Resources::Clear();
}
