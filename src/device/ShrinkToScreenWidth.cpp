#include "device/ShrinkToScreenWidth.h"

#include <algorithm>

#include "core/CommonDefine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(ShrinkToScreenWidth);

float ShrinkToScreenWidth::Factor() { return std::min(1.0f, CommonDefine::GetLandscapeDeviceScale()); }

void ShrinkToScreenWidth::Awake() { _authoredScale = transform().localScale(); }

// Start as well as Update, so the first frame drawn is already laid out.
void ShrinkToScreenWidth::Start() { Apply(); }
void ShrinkToScreenWidth::Update() { Apply(); }

void ShrinkToScreenWidth::Apply() { transform().SetLocalScale(_authoredScale * Factor()); }

}  // namespace murkwell
