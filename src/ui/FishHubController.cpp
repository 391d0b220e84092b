#include "ui/FishHubController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/CommonDefine.h"
#include "core/ResourcesPath.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Picture.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(FishHubController);

namespace {
constexpr int kSlots = 4;
constexpr float kPortraitScaleDivisor = 1.5f;  // authored sizes are drawn at two thirds
constexpr float kMaxPortraitHeight = 84;  // the panel's height inside its rim, in its units
constexpr float kMaxPortraitWidth = 1.3f;  // times the distance to the nearest portrait
constexpr float kUsualPortraitScale = 0.9f / kPortraitScaleDivisor;  // the size most rows give
const Color kGrey{0.5f, 0.5f, 0.5f, 1};
const Color kWhite{1, 1, 1, 1};
constexpr int kMonster = ToInt(FishSize::Monster);

template <class T>
T* At(const std::vector<Ref<T>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
}

void Show(GameObject* object, bool show) {
  if (object) object->SetActive(show);
}

// How much smaller than its authored size portrait `k` of `row` must be drawn to stay inside the
// panel (kMaxPortraitHeight tall) and not reach far over its neighbours (kMaxPortraitWidth
// times the distance to the nearest one); 1 when it fits as authored.
float FitInPanel(const Picture& slot, const HubData& row, int k) {
  const float scale = row.FishSize(k).x / kPortraitScaleDivisor;
  if (scale <= 0) return 1;
  float fit = 1;
  if (const float h = slot.height * scale; h > kMaxPortraitHeight) fit = kMaxPortraitHeight / h;
  float nearest = 0;
  for (int j = 0; j < std::min(row.TotalFish, kSlots); ++j)
    if (j != k) {
      const float d = std::abs(row.FishPos(j).x - row.FishPos(k).x);
      if (d > 0 && (nearest == 0 || d < nearest)) nearest = d;
    }
  if (const float w = slot.width * scale * fit; nearest > 0 && w > kMaxPortraitWidth * nearest)
    fit *= kMaxPortraitWidth * nearest / w;
  return fit;
}
}  // namespace

void FishHubController::Start() {
  // 1. The row of the stage being played.
  HubIndex = CommonDefine::GetCurrentStage();
  LoadData();

  // 2. Every portrait past the player's own is grey and dangerous until the player grows.
  for (int s = OffsetFishCheck + 1; s < static_cast<int>(ListFishs.size()); ++s) {
    Picture* slot = At(ListFishs, s);
    if (!slot) continue;
    slot->color = kGrey;
    if (slot->gameObject().activeSelf()) Show(At(ListWarningMark, s - 1), true);
  }
}

void FishHubController::LoadData() {
  // 1. The asset.
  const std::optional<FishHubData> data = FishHubData::Load(ResourcesFilePath::ASSET_HUB_DATA);
  if (!data) {
    Log::Error(std::string(ResourcesFilePath::ASSET_HUB_DATA) + " not exist");
    return;
  }

  // 2. The stage's row.
  const int rows = static_cast<int>(data->FishData.size());
  if (HubIndex < 1 || rows < HubIndex) {
    Log::Error("Index " + std::to_string(HubIndex) + " Data count " + std::to_string(rows));
    return;
  }

  // 3. Each slot takes its sprite at the sprite's own size, its place and its drawn scale.
  FishData = data->FishData[HubIndex - 1];
  for (int k = 0; k < kSlots; ++k) {
    Picture* slot = At(ListFishs, k);
    if (!slot) continue;
    slot->SetSprite(FishData.FishName(k));
    slot->MakePixelPerfect();
    Transform& t = slot->transform();
    t.SetLocalPosition(FishData.FishPos(k));
    t.SetLocalScale(FishData.FishSize(k) / kPortraitScaleDivisor * FitInPanel(*slot, FishData, k));
  }

  // 4. The step arrow before a portrait sits halfway from the one before it, and its warning mark
  // where it sits beside a portrait of the usual size, whatever size this portrait is drawn at.
  for (int k = 1; k < kSlots; ++k) {
    Picture* slot = At(ListFishs, k);
    Picture* before = At(ListFishs, k - 1);
    if (!slot || !before) continue;
    const Transform& t = slot->transform();
    const float scale = t.localScale().x;
    if (scale <= 0) continue;
    const float keep = kUsualPortraitScale / scale;
    if (GameObject* mark = At(ListWarningMark, k - 1); mark && mark->transform().parent() == &t) {
      Transform& m = mark->transform();
      m.SetLocalPosition(m.localPosition() * keep);
      m.SetLocalScale(m.localScale() * keep);
    }
    if (GameObject* step = At(ListProcessMark, k - 1); step && step->transform().parent() == &t) {
      Transform& m = step->transform();
      const Vector3 halfway = (before->transform().localPosition() - t.localPosition()) * (0.5f / scale);
      m.SetLocalPosition({halfway.x, m.localPosition().y * keep, m.localPosition().z});
      m.SetLocalScale(m.localScale() * keep);
    }
  }

  // 5. How many slots the row shows.
  OffsetFishCheck = FishData.OffsetFishCheck;
  for (int k = 0; k < static_cast<int>(ListFishs.size()); ++k)
    if (Picture* slot = At(ListFishs, k)) slot->gameObject().SetActive(k < FishData.TotalFish);

  // 6. No marks yet; a single portrait has nothing to progress between.
  for (auto& mark : ListWarningMark) Show(mark.get(), false);
  if (FishData.TotalFish == 1)
    for (auto& mark : ListProcessMark) Show(mark.get(), false);
}

void FishHubController::UpdateBubble(int fishIndex) {
  // 1. The portrait of the size just reached can be eaten now.
  const int slot = fishIndex + OffsetFishCheck;
  Show(At(ListWarningMark, slot - 1), false);
  if (Picture* picture = At(ListFishs, slot)) picture->color = kWhite;

  // 2. A monster eats everything.
  if (fishIndex == kMonster) {
    for (auto& fish : ListFishs)
      if (fish) fish->color = kWhite;
    for (auto& mark : ListWarningMark) Show(mark.get(), false);
  }
}

std::vector<Picture*> FishHubController::GetListFishOnHub() const {
  std::vector<Picture*> out;
  const std::size_t first = FishData.OffsetFishCheck == 1 ? 1 : 0;
  for (std::size_t i = first; i < ListFishs.size(); ++i) out.push_back(ListFishs[i].get());
  return out;
}

HubData FishHubController::GetCurrentData() const {
  HubData data;
  data.TotalFish = FishData.TotalFish;
  data.OffsetFishCheck = OffsetFishCheck;
  std::string* names[kSlots] = {&data.Fish1Name, &data.Fish2Name, &data.Fish3Name, &data.Fish4Name};
  Vector3* positions[kSlots] = {&data.Fish1Pos, &data.Fish2Pos, &data.Fish3Pos, &data.Fish4Pos};
  Vector3* sizes[kSlots] = {&data.Fish1Size, &data.Fish2Size, &data.Fish3Size, &data.Fish4Size};
  for (int k = 0; k < kSlots; ++k) {
    const Picture* slot = At(ListFishs, k);
    if (!slot) continue;
    *names[k] = slot->spriteName;
    *positions[k] = slot->transform().localPosition();
    *sizes[k] = slot->transform().localScale();
  }
  return data;
}

void FishHubController::SetCurrentLevel() { CommonDefine::SetCurrentStage(CurrentLevel); }

void FishHubController::LoadLevel() { CurrentLevel = CommonDefine::GetCurrentStage(); }

void FishHubController::DeclareFields(FieldVisitor& f) {
  f.Field("ListFishs", ListFishs);
  f.Field("ListWarningMark", ListWarningMark);
  f.Field("ListProcessMark", ListProcessMark);
  f.Field("FishData", FishData);
  f.Field("OffsetFishCheck", OffsetFishCheck);
  f.Field("HubIndex", HubIndex);
  f.Field("CurrentLevel", CurrentLevel);
}

}  // namespace murkwell
