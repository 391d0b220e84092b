#pragma once
// The fish hub's data: one row per stage saying how many portraits the hub shows, which fish
// they are, where they sit and how big they are drawn. The rows live in the data asset
// "Data/HubData" (assets/data/Data/HubData.json), {"FishData": [row of stage 1, row of stage 2, ...]}.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Fields.h"
#include "platform/Math.h"

namespace murkwell {

struct HubData {
  std::int32_t TotalFish = 3;       // portraits shown, 1..4
  std::int32_t OffsetFishCheck = 0;  // 1: the first portrait is the player's own starting size
  std::string Fish1Name;             // sprite names of the four portraits
  std::string Fish2Name;
  std::string Fish3Name;
  std::string Fish4Name;
  Vector3 Fish1Pos;                  // local positions
  Vector3 Fish2Pos;
  Vector3 Fish3Pos;
  Vector3 Fish4Pos;
  Vector3 Fish1Size;                 // authored scales; a portrait is drawn at this / 1.5
  Vector3 Fish2Size;
  Vector3 Fish3Size;
  Vector3 Fish4Size;

  // Slot k (0..3) of the row: its sprite name, position and size.
  const std::string& FishName(int slot) const;
  Vector3 FishPos(int slot) const;
  Vector3 FishSize(int slot) const;

  void DeclareFields(FieldVisitor& f);
};

// The whole asset: entry i is the row of stage i + 1.
struct FishHubData {
  std::vector<HubData> FishData;

  void DeclareFields(FieldVisitor& f);

  // Reads the asset at `path` ("Data/HubData"). Nothing when it is missing or faulty (the
  // resource loader or this reader has logged the file and the place of the fault).
  static std::optional<FishHubData> Load(std::string_view path);
};

}  // namespace murkwell
