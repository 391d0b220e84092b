// What the player's mouth does with each kind of item: the sounds heard, the eaten event raised,
// whether the item is taken (it shrinks into the mouth and is gone), and the stage's tallies.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "creatures/Item.h"
#include "play/PlayerTest.h"

using namespace murkwell;
using namespace murkwell::playertest;

namespace {

// The trailing defaults describe an item that is taken and raises no event, so a row may stop
// early. The sounds map is compared as a whole: a sound the row doesn't list fails the test just
// as a wrong count does.
struct ItemCase {
  const char* name;
  ItemType type;
  bool black = false;
  std::map<std::string, int> sounds;  // every sound the touch plays, with its count
  const char* event = "";             // "star", "pearl", "time" or none
  bool taken = true;
};

class PlayerEatItemsTest : public PlayerStage, public ::testing::WithParamInterface<ItemCase> {
 protected:
  // An item standing on the player's mouth, tagged "Item" with a round body.
  Item& ItemAtMouth(PlayerController& player, ItemType type) {
    GameObject& go = h.Create("Item");
    go.SetTag("Item");
    // The item is built switched off, so nothing touches the mouth before its type, body and
    // position are set. The caller finishes the set-up and switches it on.
    go.SetActive(false);
    go.AddComponent<CircleCollider2D>().radius = 0.3f;
    Item& item = go.AddComponent<Item>();
    item._itemType = type;
    go.transform().SetPosition(player.transform().position() + Vector3{-0.4f, 0, 0});
    return item;
  }
};

TEST_P(PlayerEatItemsTest, TheMouthTakesEachKindAsItsTableSays) {
  const ItemCase& c = GetParam();
  PlayerController& player = MakeStage();
  LandAndProtect();
  int stars = 0, pearls = 0, times = 0;
  player.EataStarFish.Add([&] { ++stars; });
  player.EataPearl.Add([&] { ++pearls; });
  player.EataTimeItem.Add([&] { ++times; });
  // Starfish are compared as a difference from this reading, while the two pearl totals are
  // compared with plain 0 or 1 and so need a stage that starts with none.
  const int starTally = manager->GetTotalStarfish();

  Item& item = ItemAtMouth(player, c.type);
  item.IsBlackPearl = c.black;
  // A taken item's object is destroyed, after which the item reference must not be used; this Ref
  // turns false instead and is what the taken check reads.
  Ref<GameObject> object = item.gameObject();
  Trace::ClearRecorded();
  object->SetActive(true);
  h.StepSeconds(0.3f);

  std::map<std::string, int> heard;
  // Records with a stop entry are passed over, so a sound that starts and is later stopped counts
  // once.
  for (const auto& record : Trace::Recorded("sound"))
    if (!record.contains("stop")) ++heard[record.value("name", "")];
  EXPECT_EQ(heard, c.sounds);
  EXPECT_EQ(stars, std::string(c.event) == "star" ? 1 : 0);
  EXPECT_EQ(pearls, std::string(c.event) == "pearl" ? 1 : 0);
  EXPECT_EQ(times, std::string(c.event) == "time" ? 1 : 0);
  EXPECT_EQ(!object, c.taken) << "a taken item is gone 0.12 s later; a sting or a mine stays";
  EXPECT_EQ(manager->GetTotalStarfish() - starTally, c.type == ItemType::StarFish ? 1 : 0);
  EXPECT_EQ(manager->TotalPearlBlack, c.type == ItemType::Pearl && c.black ? 1 : 0);
  EXPECT_EQ(manager->TotalPearlWhite, c.type == ItemType::Pearl && !c.black ? 1 : 0);
}

const char* kGet = AudiosName::SE_GET_ITEM;

// The two rows with an empty map demand silence and an item still standing. Each name becomes the
// test's suffix, so it has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    ByType, PlayerEatItemsTest,
    ::testing::Values(ItemCase{"None", ItemType::None, false, {{kGet, 1}}},
                      ItemCase{"StarFish", ItemType::StarFish, false, {{kGet, 1}}, "star"},
                      ItemCase{"WhitePearl", ItemType::Pearl, false, {{kGet, 1}, {AudiosName::SE_EAT_PEARL, 1}}, "pearl"},
                      ItemCase{"BlackPearl", ItemType::Pearl, true, {{kGet, 1}, {AudiosName::SE_EAT_PEARL, 1}}, "pearl"},
                      ItemCase{"Time", ItemType::Time, false, {{kGet, 2}}, "time"},
                      ItemCase{"SpeedUp", ItemType::SpeedUp, false, {{AudiosName::SE_SPEEDSTART, 1}}},
                      ItemCase{"Shield", ItemType::Shield, false, {{AudiosName::SE_EAT_NORMAL, 1}}},
                      ItemCase{"FishBait", ItemType::FishBait, false, {{AudiosName::SE_LURECAST, 1}}},
                      ItemCase{"Mine", ItemType::Boom, false, {}, "", false},
                      ItemCase{"JellyFishWithoutSting", ItemType::JellyFish, false, {}, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStage, AStunnedMouthTakesNothingAndATakenItemIsTakenOnce) {
  PlayerController& player = MakeStage();
  LandAndProtect();
  int stars = 0;
  player.EataStarFish.Add([&] { ++stars; });

  GameObject& go = h.Create("StarFish");
  go.SetTag("Item");
  go.SetActive(false);
  go.AddComponent<CircleCollider2D>().radius = 0.3f;
  Item& item = go.AddComponent<Item>();
  item._itemType = ItemType::StarFish;
  go.transform().SetPosition(player.transform().position() + Vector3{-0.4f, 0, 0});
  Ref<GameObject> object = go;

  // The stun is set before the item is switched on, so the very first contact already meets a
  // stunned mouth.
  player.IsStun = true;
  go.SetActive(true);
  h.StepSeconds(0.2f);
  EXPECT_EQ(stars, 0);
  ASSERT_TRUE(object);

  // Unstunned, it comes back into the mouth: taken once although two mouths touch it.
  player.IsStun = false;
  // Moving the item far off and stepping ends the old contact, so that its return below is a fresh
  // touch.
  object->transform().SetPosition({50, 50, 0});
  h.StepSeconds(0.1f);
  item.SetIsGet(false);
  // The second mouth sits where the item will arrive and feeds the same player, so a double take
  // would raise the star count to 2.
  GameObject& second = h.Create("SecondMouth", &player.transform());
  second.transform().SetLocalPosition({-0.4f, 0, 0});
  second.AddComponent<CircleCollider2D>().radius = 0.3f;
  second.AddComponent<PlayerEatControl>()._player = player;
  object->transform().SetPosition(player.transform().position() + Vector3{-0.4f, 0, 0});
  h.StepSeconds(0.3f);
  EXPECT_EQ(stars, 1);
  EXPECT_FALSE(object);
}

}  // namespace
