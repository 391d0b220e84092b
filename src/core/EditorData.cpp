/*
 * Keeps the stage texts in one shared object, filled from a line-based text record, and can build
 * such a record from them. On first use the constructor takes the stored stage count, then lets
 * the "data" resource override the count and fill in texts. Parsing works on views into the record
 * and copies a text only when it goes into StagesText.
 */
#include "core/EditorData.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "platform/DataDir.h"
#include "platform/SettingsStore.h"
#include "platform/data/AssetPaths.h"

namespace murkwell {
namespace {

// getInstance and ResetInstance share this one pointer. A reference from getInstance dangles after
// ResetInstance, so fetch it again.
std::unique_ptr<EditorData>& Slot() {
  static std::unique_ptr<EditorData> instance;
  return instance;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Empty pieces are dropped: "a;;b" gives "a" and "b". The pieces are views, so the source text
// must outlive them.
std::vector<std::string_view> SplitNonEmpty(std::string_view s, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find(separator, start);
    if (end == std::string_view::npos) end = s.size();
    if (end > start) pieces.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// This build is never the authoring editor, so the record is never written back.
constexpr bool kInsideAuthoringEditor = false;

// The text resource "data" ("data.txt" in the assets), when there is one.
std::optional<std::string> LoadTextResource(std::string_view path) {
  auto file = ResolveResource(path, {".txt"});
  if (!file) return std::nullopt;
  // Binary mode keeps "\r\n" as it is on every platform, and Trim later removes the "\r" that
  // splitting on "\n" leaves behind.
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string EditorDefine::DATA_PATH() { return (DataDir() / "Resources" / "data.txt").string(); }

std::string EditorDefine::StageTextKey(int index) { return "stage_text_" + std::to_string(index); }

EditorData& EditorData::getInstance() {
  if (!Slot()) Slot().reset(new EditorData());
  return *Slot();
}

void EditorData::ResetInstance() { Slot().reset(); }

// This runs while the slot is still empty, so nothing called from here may use getInstance, which
// would start building another instance without end.
EditorData::EditorData() {
  SetTotalStage(SettingsStore::Current().GetInt(EditorDefine::KEY_TOTAL_STAGE, 0));
  loadData();
}

void EditorData::SetTotalStage(int total) {
  if (total > _totalStage) StagesText.resize(StagesText.size() + static_cast<std::size_t>(total - _totalStage));
  _totalStage = total;
}

void EditorData::loadData() {
  std::optional<std::string> text = LoadTextResource("data");
  if (text) loadDataFrom(*text);
}

void EditorData::loadDataFrom(std::string_view record) {
  for (std::string_view line : SplitNonEmpty(record, '\n')) {
    if (StartsWith(line, "totalStage")) {
      std::string_view rest = line.substr(std::string_view("totalStage").size());
      if (!rest.empty() && rest.front() == ';') rest.remove_prefix(1);
      rest = Trim(rest);
      try {
        SetTotalStage(std::stoi(std::string(rest)));
      } catch (const std::exception&) {
        // A record with no readable count keeps the current one.
      }
    } else if (StartsWith(line, "StagesText")) {
      // Trimming has to come before the split. "StagesText;a;b;\r" becomes ";a;b;" and yields "a"
      // and "b"; untrimmed, the "\r" would count as a third text.
      std::string_view rest = Trim(line.substr(std::string_view("StagesText").size()));
      auto pieces = SplitNonEmpty(rest, ';');
      // Texts are replaced from the front, and those past the last piece stay as they were.
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i < StagesText.size()) {
          StagesText[i] = std::string(pieces[i]);
        } else {
          StagesText.emplace_back(pieces[i]);
        }
      }
    }
  }
}

std::string EditorData::saveData() {
  std::ostringstream record;
  record << "StagesText;";
  for (int i = 0; i < EditorDefine::totalStage; ++i)
    record << (i < static_cast<int>(StagesText.size()) ? StagesText[i] : std::string()) << ";";
  record << "\r\n" << "totalStage;" << _totalStage << "\r\n";
  if (kInsideAuthoringEditor) {
    SettingsStore::Current().SetInt(EditorDefine::KEY_TOTAL_STAGE, _totalStage);
    std::ofstream(EditorDefine::DATA_PATH(), std::ios::trunc) << record.str();
  }
  return record.str();
}

void EditorData::saveAllText() {
  // Both limits matter, because shrinking the count leaves the extra texts in the list: with a
  // count of 3 and 5 texts, only keys 0 to 2 are written.
  for (int i = 0; i < _totalStage && i < static_cast<int>(StagesText.size()); ++i)
    SettingsStore::Current().SetString(EditorDefine::StageTextKey(i), StagesText[i]);
}

}  // namespace murkwell
