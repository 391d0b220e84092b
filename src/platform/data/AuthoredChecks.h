#pragma once
// Checks a component type asks of the object it is authored on, beyond what its fields' types
// and limits say: a reference that must be given, a kind another component on the object must
// have. The file reader runs them on every object it reads (templates, and each use of a template
// with its overrides), in its check and its build alike, and refuses the file with the place:
//   assets/scenes/Game_10.json: /objects/7/components/0/Tail: a boss needs its tail
//
//   MURKWELL_REGISTER_AUTHORED_CHECK(BossController, [](const AuthoredObject& o, std::size_t i) {
//     return o.RequireRef(i, "Tail", "a boss needs its tail");
//   });
//
// An object is seen as its component types and, for each component, the JSON of the fields given
// for it: a template's own, with the overrides of the file that uses it written over them.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace murkwell {

// What is wrong, and with which field of the checked component ("" for the component itself).
struct AuthoredFault {
  std::string field;
  std::string problem;
  std::optional<std::size_t> component;  // another component of the object to name (else the checked one)
};

struct AuthoredObject {
  const std::vector<std::string>& types;     // component type names, "Transform" first
  const std::vector<nlohmann::json>& fields;  // one JSON object per component, in the same order

  // The index of the first component of `type`, if there is one.
  std::optional<std::size_t> Find(std::string_view type) const;
  // The value given for `field` of component `index`, or nullptr.
  const nlohmann::json* Value(std::size_t index, std::string_view field) const;
  // A fault unless `field` of component `index` is a reference to an object ({"ref": ...}).
  std::optional<AuthoredFault> RequireRef(std::size_t index, const char* field, const char* problem) const;
};

using AuthoredCheck = std::function<std::optional<AuthoredFault>(const AuthoredObject&, std::size_t index)>;

class AuthoredChecks {
 public:
  static bool Register(std::string type, AuthoredCheck check);
  static const AuthoredCheck* Find(std::string_view type);
};

#define MURKWELL_REGISTER_AUTHORED_CHECK(Type, ...)                                                      \
  [[maybe_unused]] static const bool kAuthoredCheck_##Type = ::murkwell::AuthoredChecks::Register(      \
      Type::kTypeName, __VA_ARGS__)

}  // namespace murkwell
