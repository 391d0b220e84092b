#pragma once
// The fish hub: up to four portraits of the stage's fish, grey while the player is still too
// small to eat them, with a warning mark on each portrait that is still dangerous. The rows come
// from "Data/HubData" by the stored current stage; growing un-greys the portrait of the size
// just reached (UpdateBubble, heard through the HUD).

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "ui/HubData.h"

namespace murkwell {

class Picture;

class FishHubController : public ComponentOf<FishHubController> {
 public:
  static constexpr const char* kTypeName = "FishHubController";

  // --- fields, in their declared order --------------------------------------------------------
  std::vector<Ref<Picture>> ListFishs;          // the four portrait slots, in order
  std::vector<Ref<GameObject>> ListWarningMark;  // mark k belongs to slot k + 1
  std::vector<Ref<GameObject>> ListProcessMark;  // progress marks between slots
  HubData FishData;                              // the row of the shown stage
  std::int32_t OffsetFishCheck = 0;              // 0 or 1, from the row
  std::int32_t HubIndex = 1;                     // the stage whose row is shown
  std::int32_t CurrentLevel = 0;                 // authoring aid

  // The portraits that stand for fish to eat: every slot, less the first when the row's first
  // slot is the player's own starting size.
  std::vector<Picture*> GetListFishOnHub() const;
  // The player has grown into `fishIndex` (a FishSize as int): that portrait turns white and its
  // mark goes; at Monster every portrait does.
  void UpdateBubble(int fishIndex);
  // Lays the slots out from row HubIndex of "Data/HubData".
  void LoadData();

  // --- authoring aids (no effect on play) ------------------------------------------------------
  HubData GetCurrentData() const;
  void SetCurrentLevel();
  void LoadLevel();
  void AppendHubData() {}
  void SetHubData() {}

  void Start() override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
