#pragma once
// The shape of each component type's declared fields, taken once from a fresh instance (the
// prototype). Background scene reads check a file against these shapes without making a single
// component; the prototypes also answer "may this reference field point at that component?".
//
// A shape is taken by visiting the prototype's DeclareFields, with every list visited as if it
// held one element, so DeclareFields must declare the same fields whatever the values are.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace murkwell {

struct FieldSpec {
  enum class Kind { Bool, Int, Float, String, Vector2, Vector3, Color, Template, Resource, Reference, Struct, List };
  Kind kind = Kind::Bool;
  std::string name;                // empty for a list element
  Limits limits{};                 // a number or Vector2: the values it takes
  std::vector<FieldSpec> members;  // a struct's members; a list's single element
  RefField probe{};                // a reference: its slot lives in the prototype
};

struct ComponentSchema {
  std::string typeName;
  std::unique_ptr<Component> prototype;
  std::vector<FieldSpec> fields;
};

class FieldSchemas {
 public:
  // The shape of a registered component type, taken on first use; nullptr when the name isn't
  // registered. Shapes live until the program ends.
  static const ComponentSchema* Find(std::string_view typeName);
  // Takes the shape of every registered type now. Call it on the main thread before reading
  // scenes in the background, so no component is ever made on another thread.
  static void PrepareAll();
  // Visits scratch values laid out like `fields` (lists take the sizes the visitor answers).
  static void Replay(const std::vector<FieldSpec>& fields, FieldVisitor& visitor);
  // True when the reference field `probe` accepts `target` (or a GameObject carrying it).
  static bool Fits(const RefField& probe, const Component& target);
};

}  // namespace murkwell
