#pragma once
// Component types by name, for the data loader. Each component's .cpp registers itself:
//   MURKWELL_REGISTER_COMPONENT(Fish);

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace murkwell {

class TypeRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static bool Register(std::string name, Factory factory);
  static std::unique_ptr<Component> Create(std::string_view name);  // nullptr when unknown
  static bool Has(std::string_view name);
  static std::vector<std::string> Names();
};

#define MURKWELL_REGISTER_COMPONENT(Type)                                      \
  [[maybe_unused]] static const bool kRegistered_##Type = ::murkwell::TypeRegistry::Register( \
      Type::kTypeName, [] { return std::unique_ptr<::murkwell::Component>(new Type()); })

}  // namespace murkwell
