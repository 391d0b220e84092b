#pragma once
// Reading declared fields from JSON, and writing them back.
//
// Values as they appear in a file:
//   bool            true / false
//   int, enum       a whole number (an enumeration is stored as its integer, first..last)
//   float           a number that fits a float (no infinity), within the field's limits
//   string          "text"
//   Vector2         [x, y]
//   Vector3         [x, y, z], or [x, y] keeping the current z
//   Color           [r, g, b], [r, g, b, a] (0..1), or "#rrggbb" / "#rrggbbaa"
//   TemplateRef     "Prefaps/Shield", or null / "" for none
//   ResourcePath    "Audios/SE_Button", or null / ""
//   Ref<T>          {"ref": "<id>"} or {"ref": "<id>", "component": "<Type>"}, or null
//   struct          {"Member": value, ...}
//   list            [value, ...]
// A field left out keeps the value it has; a key that names no field is refused.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Fields.h"

namespace murkwell {

class Component;
class GameObject;

// A reference read from a file, pointed at its target once the whole file is read.
struct PendingRef {
  RefField field;
  std::string id;         // the target object's "id" in the same file
  std::string component;  // a component type on it, or empty for the object itself
  std::string pointer;    // where the reference was written
};

// Reads one JSON object into the fields a DeclareFields visits. Faults throw DataError naming
// `file` and the JSON pointer of the value.
class JsonFieldReader final : public FieldVisitor {
 public:
  enum class Mode {
    Fill,   // store the values into the visited fields
    Check,  // only look: the fields are scratch values replayed from a schema
  };
  JsonFieldReader(const nlohmann::json& object, std::string file, std::string pointer, std::vector<PendingRef>& refs,
                  Mode mode, std::vector<std::string> reservedKeys = {});
  // Refuses any key of the object that no declared field (nor a reserved key) used.
  void Finish();

  void Value(const char* name, bool& v) override;
  void Value(const char* name, std::int32_t& v, const Limits& limits) override;
  void Value(const char* name, float& v, const Limits& limits) override;
  void Value(const char* name, std::string& v) override;
  void Value(const char* name, Vector2& v, const Limits& limits) override;
  void Value(const char* name, Vector3& v) override;
  void Value(const char* name, Color& v) override;
  void Value(const char* name, TemplateRef& v) override;
  void Value(const char* name, ResourcePath& v) override;
  void Reference(const char* name, const RefField& ref) override;
  bool BeginStruct(const char* name) override;
  void EndStruct() override;
  std::size_t BeginList(const char* name, std::size_t currentSize) override;
  void EndList() override;

 private:
  struct Frame {
    const nlohmann::json* node;  // an object or an array; null while walking a list the file leaves out
    std::string pointer;
    std::size_t next = 0;             // the next element of an array
    std::vector<std::string> known;   // the field names asked for (objects)
  };
  const nlohmann::json* Lookup(const char* name, std::string& pointer);
  [[noreturn]] void Fail(const std::string& pointer, const std::string& problem) const;
  [[noreturn]] void Expected(const std::string& pointer, const char* what, const nlohmann::json& got) const;
  void CheckKeys(const Frame& frame, const std::vector<std::string>& reserved) const;
  float ReadFloat(const nlohmann::json& j, const std::string& pointer, const Limits& limits) const;
  std::string ReadPath(const nlohmann::json& j, const std::string& pointer, const char* what) const;

  std::string file_;
  std::vector<PendingRef>& refs_;
  Mode mode_;
  std::vector<std::string> reserved_;
  std::vector<Frame> frames_;
};

// How a writer names the target of a reference: a {"ref": ...} object, or null.
using RefNamer = std::function<nlohmann::ordered_json(const Object* target)>;

// A component in the form a file holds it: {"type": "Fish", "enabled": false?, fields...}.
// Without a namer every reference is written as null.
nlohmann::ordered_json WriteComponent(Component& component, const RefNamer& namer = {});

// An object tree in template form. Objects that something in the tree references get an "id";
// references to anything outside the tree are written as null.
nlohmann::ordered_json WriteObjectTree(const GameObject& root);

// A float as the shortest decimal that reads back as the same float (0.1f is written 0.1).
nlohmann::ordered_json FloatToJson(float value);

}  // namespace murkwell
