/*
 * Checks how EditorData is filled from a stored count and a semicolon-separated record, and how it
 * turns back into one. EditorData is a singleton, so each test prepares its store and assets,
 * resets the instance, and only then asks for it; the reset at the end keeps its texts from the
 * next test.
 */
#include <gtest/gtest.h>

#include "core/EditorData.h"
#include "platform/testing/TempAssets.h"
#include "platform/testing/TempStore.h"

using namespace murkwell;

TEST(EditorData, ReadsTheRecordAndGrowsTheTexts) {
  TempStore store;
  TempAssets assets;
  assets.AddFile("data.txt", "StagesText; first ;second;;third;\r\ntotalStage; 4\r\n");
  store.store().SetInt("total_stage", 2);
  EditorData::ResetInstance();
  EditorData& data = EditorData::getInstance();
  EXPECT_EQ(data.TotalStage(), 4);
  // Two empty texts from the stored count, the third appended by the record, and two more when
  // the record's count raises 2 to 4.
  ASSERT_EQ(data.StagesText.size(), 5u);
  // Spaces around a text survive, while the empty field between "second" and "third" takes no
  // slot.
  EXPECT_EQ(data.StagesText[0], " first ");
  EXPECT_EQ(data.StagesText[1], "second");
  EXPECT_EQ(data.StagesText[2], "third");
  EXPECT_EQ(data.StagesText[3], "");

  data.SetTotalStage(2);
  EXPECT_EQ(data.StagesText.size(), 5u) << "a smaller count only changes the count";
  // Saving follows the count, not the vector's size: with the count at 2, "third" at index 2 is
  // left out.
  data.saveAllText();
  EXPECT_EQ(store.store().GetString("stage_text_1"), "second");
  EXPECT_FALSE(store.store().HasKey("stage_text_2"));
  EditorData::ResetInstance();
}

TEST(EditorData, SaveBuildsTheRecordOfTenTextsWithoutWritingIt) {
  TempStore store;
  TempAssets assets;
  EditorData::ResetInstance();
  EditorData& data = EditorData::getInstance();
  EXPECT_EQ(data.TotalStage(), 0) << "no record, no stored count";
  data.SetTotalStage(3);
  data.StagesText = {"a", "b", "c"};
  std::string record = data.saveData();
  // Each of the ten slots ends in a semicolon, so c is followed by its own and seven for the empty
  // slots.
  EXPECT_EQ(record, "StagesText;a;b;c;;;;;;;;\r\ntotalStage;3\r\n");
  EXPECT_FALSE(store.store().HasKey("total_stage")) << "only the authoring editor stores it";

  // The record reads back as it was written.
  data.StagesText.clear();
  data.loadDataFrom(record);
  EXPECT_EQ(data.StagesText[2], "c");
  EXPECT_EQ(data.TotalStage(), 3);
  EditorData::ResetInstance();
}
