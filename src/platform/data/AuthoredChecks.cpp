/*
 * Keeps one check per component type in a shared map, and gives those checks small queries over an
 * object's type names and field JSON. RequireRef builds on Value, which answers nullptr for an
 * index out of range or a field not given, so a check can ask without testing first.
 */
#include "platform/data/AuthoredChecks.h"

#include <map>

namespace murkwell {
namespace {

// Filled while the program starts (static registration), read only after.
std::map<std::string, AuthoredCheck, std::less<>>& Checks() {
  static std::map<std::string, AuthoredCheck, std::less<>> checks;
  return checks;
}

}  // namespace

bool AuthoredChecks::Register(std::string type, AuthoredCheck check) {
  // A second check for the same type replaces the first.
  Checks()[std::move(type)] = std::move(check);
  return true;
}

const AuthoredCheck* AuthoredChecks::Find(std::string_view type) {
  auto& checks = Checks();
  auto it = checks.find(type);
  return it == checks.end() ? nullptr : &it->second;
}

std::optional<std::size_t> AuthoredObject::Find(std::string_view type) const {
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i] == type) return i;
  return std::nullopt;
}

const nlohmann::json* AuthoredObject::Value(std::size_t index, std::string_view field) const {
  if (index >= fields.size() || !fields[index].is_object()) return nullptr;
  auto it = fields[index].find(field);
  return it == fields[index].end() ? nullptr : &*it;
}

std::optional<AuthoredFault> AuthoredObject::RequireRef(std::size_t index, const char* field, const char* problem) const {
  const nlohmann::json* v = Value(index, field);
  // Only the shape is tested; whether the "ref" names an existing object is not looked at here.
  if (v && v->is_object() && v->contains("ref")) return std::nullopt;
  return AuthoredFault{field, problem, std::nullopt};
}

}  // namespace murkwell
