/*
 * Makes one authored adjustment at Start. Four of the modes act only when
 * CommonDefine::IsIPhoneX() holds; the fifth depends on the landscape factor alone. The helpers
 * that scale or raise multiply the transform's current values, so running them twice would
 * compound the change.
 */
#include "device/IphoneXSupport.h"

#include "core/CommonDefine.h"
#include "core/TransformExtension.h"
#include "platform/GameObject.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Anchor.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(IphoneXSupport);

namespace {
constexpr float kTopAnchorOffset = -58.0f;  // pixels a top anchor moves down on a notched screen
constexpr float kTabletScale = 0.95f;       // below this landscape factor the screen counts as a tablet
}  // namespace

void IphoneXSupport::DeclareFields(FieldVisitor& f) {
  f.Field("_supportType", _supportType);
  f.Field("_factorForIPhoneX", _factorForIPhoneX);
}

void IphoneXSupport::Start() {
  if (CommonDefine::IsIPhoneX()) {
    switch (_supportType) {
      case SupportType::RaiseUpPositionY: RaiseUpY(); break;
      case SupportType::RaiseDownForTopAnchor: RaiseDownTopAnchor(); break;
      case SupportType::SetScaleYBigger: SetScaleYBigger(); break;
      case SupportType::SetScaleBigger: SetScaleBigger(); break;
      // Handled after the switch, since it must also run when IsIPhoneX() is false.
      case SupportType::ScaleDowniPad: break;
    }
  }
  float landscape = CommonDefine::GetLandscapeDeviceScale();
  if (landscape < kTabletScale && _supportType == SupportType::ScaleDowniPad) {
    transform().SetLocalScale(transform().localScale() * landscape);
    TransformExtension::SetLocalPositionY(transform(), _factorForIPhoneX);
  }
}

void IphoneXSupport::RaiseUpY() {
  float y = transform().position().y;
  // Multiplies the world y, so the move depends on where the object stands: y = -4 with factor 0.9
  // and device scale 1 gives -3.6, and y = 0 stays 0.
  TransformExtension::SetPositionY(transform(), _factorForIPhoneX * y * CommonDefine::GetDeviceScale());
}

void IphoneXSupport::RaiseDownTopAnchor() {
  // Replaces the authored y offset rather than adding to it; a device scale of 2 gives -116.
  if (auto* anchor = GetComponent<Anchor>()) anchor->pixelOffset.y = CommonDefine::GetDeviceScale() * kTopAnchorOffset;
}

void IphoneXSupport::SetScaleYBigger() {
  TransformExtension::SetLocalScaleY(transform(), transform().localScale().y * CommonDefine::GetLandscapeDeviceScale());
}

void IphoneXSupport::SetScaleBigger() {
  transform().SetLocalScale(transform().localScale() * CommonDefine::GetLandscapeDeviceScale());
}

}  // namespace murkwell
