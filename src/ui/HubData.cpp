/*
 * Finds a stage row's fish by slot number and reads the rows from a JSON asset. Load runs a reader
 * through FishHubData::DeclareFields for the row list, and HubData::DeclareFields names the keys
 * of a row. For a slot outside 0..3 the getters give an empty name or a zero vector.
 */
#include "ui/HubData.h"

#include <array>
#include <string>

#include "platform/Log.h"
#include "platform/data/AssetPaths.h"
#include "platform/data/DataError.h"
#include "platform/data/JsonFields.h"
#include "platform/data/Resources.h"

namespace murkwell {

namespace {
constexpr int kSlots = 4;
// FishName returns a reference, so its fallback has to outlive the call.
const std::string kNoName;
}  // namespace

const std::string& HubData::FishName(int slot) const {
  // Pointers, so that the result refers to the row's own string and not to a copy that dies with
  // this array. Slot 2 gives Fish3Name.
  const std::array<const std::string*, kSlots> names{&Fish1Name, &Fish2Name, &Fish3Name, &Fish4Name};
  return slot >= 0 && slot < kSlots ? *names[slot] : kNoName;
}

Vector3 HubData::FishPos(int slot) const {
  const std::array<Vector3, kSlots> positions{Fish1Pos, Fish2Pos, Fish3Pos, Fish4Pos};
  return slot >= 0 && slot < kSlots ? positions[slot] : Vector3{};
}

Vector3 HubData::FishSize(int slot) const {
  const std::array<Vector3, kSlots> sizes{Fish1Size, Fish2Size, Fish3Size, Fish4Size};
  return slot >= 0 && slot < kSlots ? sizes[slot] : Vector3{};
}

void HubData::DeclareFields(FieldVisitor& f) {
  // The upper limit matches kSlots: a fifth fish would have no fields behind it.
  f.Field("TotalFish", TotalFish, Limits::Between(1, 4));
  f.Field("OffsetFishCheck", OffsetFishCheck);
  f.Field("Fish1Name", Fish1Name);
  f.Field("Fish2Name", Fish2Name);
  f.Field("Fish3Name", Fish3Name);
  f.Field("Fish4Name", Fish4Name);
  f.Field("Fish1Pos", Fish1Pos);
  f.Field("Fish2Pos", Fish2Pos);
  f.Field("Fish3Pos", Fish3Pos);
  f.Field("Fish4Pos", Fish4Pos);
  f.Field("Fish1Size", Fish1Size);
  f.Field("Fish2Size", Fish2Size);
  f.Field("Fish3Size", Fish3Size);
  f.Field("Fish4Size", Fish4Size);
}

void FishHubData::DeclareFields(FieldVisitor& f) { f.Field("FishData", FishData); }

std::optional<FishHubData> FishHubData::Load(std::string_view path) {
  const nlohmann::json* json = Resources::LoadDataAsset(path);
  if (!json) return std::nullopt;  // the loader has said why

  // Faults are reported against the file the rows came from.
  const std::string resource = "data/" + std::string(path);
  // "Data/HubData" is looked up as "data/Data/HubData"; if that finds nothing, messages name
  // "data/Data/HubData.json".
  const ResourceLookup lookup = LookUpResource(resource, {".json"});
  const std::string file = lookup.found() ? DisplayPath(lookup.file) : resource + ".json";

  FishHubData data;
  try {
    std::vector<PendingRef> refs;  // rows hold no references
    JsonFieldReader reader(*json, file, "", refs, JsonFieldReader::Mode::Fill, {"note"});
    data.DeclareFields(reader);
    reader.Finish();
  } catch (const DataError& e) {
    // One fault drops the whole table, rows already read included.
    Log::Error(e.what());
    return std::nullopt;
  }
  return data;
}

}  // namespace murkwell
