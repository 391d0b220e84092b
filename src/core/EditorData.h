#pragma once
// The authoring-time stage-text store: one text per stage, kept by a stage author. The game's
// screens never use it while playing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murkwell {

struct EditorDefine {
  static constexpr int totalStage = 10;
  static constexpr const char* KEY_SAVE_TEXT_ALL_STAGE = "stage_text_{0}";  // {0}: zero-based stage index
  static constexpr const char* KEY_TOTAL_STAGE = "total_stage";
  static std::string DATA_PATH();  // the data folder + "/Resources/data.txt"
  static std::string StageTextKey(int index);
};

class EditorData {
 public:
  static EditorData& getInstance();
  // A fresh instance read from the store and the "data" text resource (for tests).
  static void ResetInstance();

  int TotalStage() const { return _totalStage; }
  // Growing the count appends empty texts; shrinking only changes the count.
  void SetTotalStage(int total);
  std::vector<std::string> StagesText;

  void loadData();
  // Parses a record in the format saveData writes.
  void loadDataFrom(std::string_view record);
  // Builds the record. The file and the stored count are written only inside an authoring
  // editor, which this desktop game never is; the record is returned either way.
  std::string saveData();
  void saveAllText();

 private:
  EditorData();
  int _totalStage = 0;
};

}  // namespace murkwell
