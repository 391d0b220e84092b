#include "platform/Fields.h"

#include "platform/data/Resources.h"

namespace murkwell {

GameObject* TemplateRef::Get() const { return path.empty() ? nullptr : Resources::Load(path); }

}  // namespace murkwell
