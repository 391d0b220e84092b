#pragma once
// Adjusts one object once, when it starts, for screens of another shape than 1334 : 750:
// moved or stretched on much wider screens (long phones), shrunk on much narrower ones (tablets).

#include <cstdint>

#include "platform/Component.h"
#include "platform/EnumBounds.h"

namespace murkwell {

class IphoneXSupport final : public ComponentOf<IphoneXSupport> {
 public:
  static constexpr const char* kTypeName = "IphoneXSupport";
  enum class SupportType : std::int32_t {
    RaiseUpPositionY = 0,
    RaiseDownForTopAnchor = 1,
    SetScaleYBigger = 2,
    SetScaleBigger = 3,
    ScaleDowniPad = 4,
  };
  friend constexpr EnumBounds<SupportType> FieldBounds(SupportType) { return {SupportType::RaiseUpPositionY, SupportType::ScaleDowniPad}; }

  SupportType _supportType = SupportType::RaiseUpPositionY;
  float _factorForIPhoneX = 1;  // a factor for RaiseUpPositionY; the local y for ScaleDowniPad

  void RaiseUpY();
  void RaiseDownTopAnchor();
  void SetScaleYBigger();
  void SetScaleBigger();

  void Start() override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
