/*
 * Keeps one process-wide map from type name to factory, which registrations fill and Create, Has
 * and Names read.
 */
#include "platform/TypeRegistry.h"

namespace murkwell {
namespace {
std::map<std::string, TypeRegistry::Factory, std::less<>>& Types() {
  // Built on first use, so registrations run by static initialisers in other source files find it
  // ready in whatever order they run.
  static std::map<std::string, TypeRegistry::Factory, std::less<>> types;
  return types;
}
}  // namespace

bool TypeRegistry::Register(std::string name, Factory factory) {
  // A repeated name replaces the earlier factory.
  Types()[std::move(name)] = std::move(factory);
  return true;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second();
}

bool TypeRegistry::Has(std::string_view name) { return Types().find(name) != Types().end(); }

std::vector<std::string> TypeRegistry::Names() {
  std::vector<std::string> names;
  for (auto& [name, factory] : Types()) names.push_back(name);
  return names;
}

}  // namespace murkwell
