/*
 * Learns the fields of a component type by creating one instance and running its DeclareFields
 * against a recorder, which notes kinds, names and limits and leaves the values alone. The record
 * is cached per type together with that instance, and Replay can later drive any visitor from it
 * without a component. Fits uses a recorded reference to try whether a given component would be
 * accepted. One mutex guards the cache, a second one the trial writes.
 */
#include "platform/data/FieldSchema.h"

#include <map>
#include <mutex>

#include "platform/TypeRegistry.h"

namespace murkwell {
namespace {

// Lists are taken as holding one element so that the element's own shape gets recorded.
constexpr std::size_t kSampleListSize = 1;

class ShapeRecorder final : public FieldVisitor {
 public:
  explicit ShapeRecorder(std::vector<FieldSpec>& root) { open_.push_back(&root); }

  void Value(const char* name, bool&) override { Add(FieldSpec::Kind::Bool, name); }
  void Value(const char* name, std::int32_t&, const Limits& limits) override {
    Add(FieldSpec::Kind::Int, name).limits = limits;
  }
  void Value(const char* name, float&, const Limits& limits) override { Add(FieldSpec::Kind::Float, name).limits = limits; }
  void Value(const char* name, std::string&) override { Add(FieldSpec::Kind::String, name); }
  void Value(const char* name, Vector2&, const Limits& limits) override {
    Add(FieldSpec::Kind::Vector2, name).limits = limits;
  }
  void Value(const char* name, Vector3&) override { Add(FieldSpec::Kind::Vector3, name); }
  void Value(const char* name, Color&) override { Add(FieldSpec::Kind::Color, name); }
  void Value(const char* name, TemplateRef&) override { Add(FieldSpec::Kind::Template, name); }
  void Value(const char* name, ResourcePath&) override { Add(FieldSpec::Kind::Resource, name); }
  void Reference(const char* name, const RefField& ref) override { Add(FieldSpec::Kind::Reference, name).probe = ref; }
  bool BeginStruct(const char* name) override {
    open_.push_back(&Add(FieldSpec::Kind::Struct, name).members);
    return true;
  }
  void EndStruct() override { open_.pop_back(); }
  std::size_t BeginList(const char* name, std::size_t) override {
    open_.push_back(&Add(FieldSpec::Kind::List, name).members);
    return kSampleListSize;
  }
  void EndList() override { open_.pop_back(); }

 private:
  FieldSpec& Add(FieldSpec::Kind kind, const char* name) {
    // Only the innermost container grows while it is open, so the pointers below stay valid.
    std::vector<FieldSpec>& into = *open_.back();
    // A null name is stored as "", which ReplayOne turns back into null for the visitor.
    into.push_back(FieldSpec{kind, name ? name : "", {}, {}, {}});
    return into.back();
  }
  // A stack of the member lists being filled: the root at the bottom, then one for each struct or
  // list still open. Begin calls push and End calls pop, so they must come in pairs or fields land
  // in the wrong container.
  std::vector<std::vector<FieldSpec>*> open_;
};

struct SchemaState {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<ComponentSchema>, std::less<>> schemas;
  std::mutex probeMutex;  // a probe writes into its prototype's slot
};

SchemaState& State() {
  static SchemaState state;
  return state;
}

// The caller must hold state.mutex. An unknown type gives nullptr and is not cached, so the
// registry is asked again next time. Entries are not erased, so the returned pointer stays good
// after the lock is released.
const ComponentSchema* FindLocked(SchemaState& state, std::string_view typeName) {
  auto it = state.schemas.find(typeName);
  if (it != state.schemas.end()) return it->second.get();
  std::unique_ptr<Component> prototype = TypeRegistry::Create(typeName);
  if (!prototype) return nullptr;
  auto schema = std::make_unique<ComponentSchema>();
  schema->typeName = std::string(typeName);
  ShapeRecorder recorder(schema->fields);
  // Runs with the mutex held, so a component's DeclareFields must not call Find or PrepareAll: the
  // mutex is not recursive.
  prototype->DeclareFields(recorder);
  // The prototype is kept because recorded references still write into its slots through their
  // probes.
  schema->prototype = std::move(prototype);
  const ComponentSchema* out = schema.get();
  state.schemas.emplace(std::string(typeName), std::move(schema));
  return out;
}

// Shows the visitor a default-valued local for each plain field, so what it writes there is
// dropped. A reference is different: the visitor gets the recorded probe, which leads to the
// prototype's slot.
void ReplayOne(const FieldSpec& f, FieldVisitor& v) {
  const char* name = f.name.empty() ? nullptr : f.name.c_str();
  switch (f.kind) {
    case FieldSpec::Kind::Bool: { bool x = false; v.Value(name, x); break; }
    case FieldSpec::Kind::Int: { std::int32_t x = 0; v.Value(name, x, f.limits); break; }
    case FieldSpec::Kind::Float: { float x = 0; v.Value(name, x, f.limits); break; }
    case FieldSpec::Kind::String: { std::string x; v.Value(name, x); break; }
    case FieldSpec::Kind::Vector2: { Vector2 x; v.Value(name, x, f.limits); break; }
    case FieldSpec::Kind::Vector3: { Vector3 x; v.Value(name, x); break; }
    case FieldSpec::Kind::Color: { Color x; v.Value(name, x); break; }
    case FieldSpec::Kind::Template: { TemplateRef x; v.Value(name, x); break; }
    case FieldSpec::Kind::Resource: { ResourcePath x; v.Value(name, x); break; }
    case FieldSpec::Kind::Reference: v.Reference(name, f.probe); break;
    case FieldSpec::Kind::Struct:
      // A visitor that returns false skips the members and gets no EndStruct, whereas a list gets
      // its EndList whatever count was returned.
      if (v.BeginStruct(name)) {
        for (const FieldSpec& m : f.members) ReplayOne(m, v);
        v.EndStruct();
      }
      break;
    case FieldSpec::Kind::List: {
      // The visitor picks the count and the one recorded element is replayed that often: an answer
      // of 3 shows the same shape three times. An element that declared nothing leaves members
      // empty, and nothing is replayed.
      std::size_t n = v.BeginList(name, 0);
      if (!f.members.empty())
        for (std::size_t i = 0; i < n; ++i) ReplayOne(f.members.front(), v);
      v.EndList();
      break;
    }
  }
}

}  // namespace

const ComponentSchema* FieldSchemas::Find(std::string_view typeName) {
  SchemaState& state = State();
  std::lock_guard lock(state.mutex);
  return FindLocked(state, typeName);
}

void FieldSchemas::PrepareAll() {
  SchemaState& state = State();
  std::lock_guard lock(state.mutex);
  for (const std::string& name : TypeRegistry::Names()) FindLocked(state, name);
}

void FieldSchemas::Replay(const std::vector<FieldSpec>& fields, FieldVisitor& visitor) {
  for (const FieldSpec& f : fields) ReplayOne(f, visitor);
}

bool FieldSchemas::Fits(const RefField& probe, const Component& target) {
  if (!probe.isComponent) return true;  // an object reference takes any object or component's object
  std::lock_guard lock(State().probeMutex);
  // Asks by doing: set tries to store the target in the prototype's slot and reports whether it
  // fitted. The slot is then cleared, so the prototype keeps no pointer to a component that may be
  // destroyed later. The lock spans both steps because all callers with this probe share the slot.
  bool fits = probe.set(probe.slot, const_cast<Component*>(&target));
  probe.set(probe.slot, nullptr);
  return fits;
}

}  // namespace murkwell
