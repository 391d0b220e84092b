/*
 * Turns JSON into the fields a component declares, and declared fields back into JSON, in both
 * cases by being the visitor that DeclareFields calls. The reader keeps a stack of frames for the
 * open objects and lists, and Lookup finds the value for the visited field in the top one.
 * References wait in the caller's list until their targets are known. After the walk the caller
 * runs Finish, which refuses leftover keys of the outermost object. The writer keeps a similar
 * stack of open nodes, and WriteObjectTree first walks the tree to learn which objects need an id.
 */
#include "platform/data/JsonFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>

#include "platform/GameObject.h"
#include "platform/data/AssetPaths.h"
#include "platform/data/DataError.h"

namespace murkwell {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Unknown-field messages list the fields that do exist, up to this many.
constexpr std::size_t kMaxListedFields = 12;

// An empty array passes too, because all_of holds for an empty range, so the callers test the size
// as well.
bool AllNumbers(const Json& j) {
  return std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); });
}

// Gives 0 to 15, or -1 for anything that isn't a hex digit. Both cases work: 'b' and 'B' give 11.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rrggbb" or "#rrggbbaa".
bool ParseHexColor(const std::string& text, Color& out) {
  // The length is tested before any character is read, so the '#' and the digit pairs below are
  // known to exist.
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha starts at 1, so a colour written with six digits comes out opaque.
  float channels[4] = {0, 0, 0, 1};
  // The pair for channel i starts at character 1 + 2i, so 7 characters give three channels and 9
  // give four, which is as many as the array holds. "#ff8000" gives 255, 128 and 0, stored as 1,
  // about 0.502 and 0.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    int hi = HexDigit(text[1 + i * 2]);
    int lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  // The result is stored after the last digit has been accepted, so a refused text leaves the
  // caller's colour as it was.
  out = Color(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

}  // namespace

// --- reading ----------------------------------------------------------------------------------

JsonFieldReader::JsonFieldReader(const Json& object, std::string file, std::string pointer,
                                 std::vector<PendingRef>& refs, Mode mode, std::vector<std::string> reservedKeys)
    : file_(std::move(file)), refs_(refs), mode_(mode), reserved_(std::move(reservedKeys)) {
  // The outermost frame has to be an object, because its fields are looked up by name. The check
  // runs before the frame is pushed.
  if (!object.is_object()) Expected(pointer, "an object", object);
  frames_.push_back(Frame{&object, std::move(pointer), 0, {}});
}

// Call it after DeclareFields has returned. The list of known names grows during the walk, so an
// earlier call would refuse keys whose fields hadn't been visited yet. Structs inside the object
// don't depend on it, since EndStruct checks them.
void JsonFieldReader::Finish() {
  CheckKeys(frames_.front(), reserved_);
}

void JsonFieldReader::Fail(const std::string& pointer, const std::string& problem) const {
  throw DataError(file_, pointer, problem);
}

// `what` is a noun phrase that fits between "expected" and "got", such as "a string". The call
// doesn't return, and the Value methods count on that: they convert the value on the next line
// without an else.
void JsonFieldReader::Expected(const std::string& pointer, const char* what, const Json& got) const {
  Fail(pointer, std::string("expected ") + what + ", got " + DescribeValue(got));
}

// Throws at the first key that is neither a visited field nor reserved. nlohmann::json keeps its
// keys sorted, so of several unknown keys the first by name is the one reported, whatever order
// the file has them in.
void JsonFieldReader::CheckKeys(const Frame& frame, const std::vector<std::string>& reserved) const {
  if (!frame.node || !frame.node->is_object()) return;
  for (const auto& [key, value] : frame.node->items()) {
    bool used = std::find(frame.known.begin(), frame.known.end(), key) != frame.known.end() ||
                std::find(reserved.begin(), reserved.end(), key) != reserved.end();
    if (used) continue;
    std::string problem = "unknown field \"" + key + "\"";
    if (frame.known.empty()) {
      problem += " (this has no fields)";
    } else {
      problem += " (fields:";
      for (std::size_t i = 0; i < frame.known.size() && i < kMaxListedFields; ++i) problem += " " + frame.known[i];
      if (frame.known.size() > kMaxListedFields) problem += " ...";
      problem += ")";
    }
    Fail(PointerChild(frame.pointer, key), problem);
  }
}

// Finds the JSON value for the field being visited and writes its pointer for error messages. A
// nullptr means the file doesn't give the field, and the callers then return without touching the
// value; `pointer` stays as it was in that case. A null `name` asks for the next element of the
// list in the top frame.
const Json* JsonFieldReader::Lookup(const char* name, std::string& pointer) {
  Frame& top = frames_.back();
  if (!top.node) return nullptr;
  if (name) {
    // The name is noted before the search, so it counts as known even when the file leaves it out.
    // That is what lets CheckKeys list the fields a user could have written.
    top.known.emplace_back(name);
    auto it = top.node->find(name);
    if (it == top.node->end()) return nullptr;
    pointer = PointerChild(top.pointer, std::string_view(name));
    return &*it;
  }
  // A list element: the frame is the list itself.
  if (top.next >= top.node->size()) return nullptr;
  pointer = PointerChild(top.pointer, top.next);
  return &(*top.node)[top.next++];
}

void JsonFieldReader::Value(const char* name, bool& v) {
  std::string at;
  const Json* j = Lookup(name, at);
  if (!j) return;
  if (!j->is_boolean()) Expected(at, "true or false", *j);
  v = j->get<bool>();
}

// Works on a double, which holds every 32-bit integer exactly, so the range tests run before the
// narrowing cast. 3 and 3.0 are both accepted, 3.5 is not whole, and 2147483648 is refused as one
// past the largest value.
void JsonFieldReader::Value(const char* name, std::int32_t& v, const Limits& limits) {
  std::string at;
  const Json* j = Lookup(name, at);
  if (!j) return;
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  if (!j->is_number()) Expected(at, "a whole number", *j);
  // Unsigned numbers are fetched as unsigned first, because nlohmann also reports them as integers
  // and a value above the signed 64-bit range would turn negative.
  double d = j->is_number_unsigned() ? static_cast<double>(j->get<std::uint64_t>())
             : j->is_number_integer() ? static_cast<double>(j->get<std::int64_t>())
                                      : j->get<double>();
  if (!std::isfinite(d) || d != std::floor(d)) Expected(at, "a whole number", *j);
  if (d < kLow || d > kHigh) Expected(at, "a whole number that fits 32 bits", *j);
  if (!limits.Holds(d)) Expected(at, ("a whole number " + limits.Describe()).c_str(), *j);
  v = static_cast<std::int32_t>(d);
}

// Shared by the float, vector and colour readers. The limits are tested on the double as written,
// before it is rounded to a float. A value such as 1e39 is finite as a double but beyond the float
// range, so it is refused.
float JsonFieldReader::ReadFloat(const Json& j, const std::string& pointer, const Limits& limits) const {
  if (!j.is_number()) Expected(pointer, "a number", j);
  double d = j.get<double>();
  // A float out of range would turn into an infinity that the physics and the drawing choke on.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Expected(pointer, "a number that fits a float", j);
  if (!limits.Holds(d)) Expected(pointer, ("a number " + limits.Describe()).c_str(), j);
  return static_cast<float>(d);
}

void JsonFieldReader::Value(const char* name, float& v, const Limits& limits) {
  std::string at;
  const Json* j = Lookup(name, at);
  if (!j) return;
  v = ReadFloat(*j, at, limits);
}

void JsonFieldReader::Value(const char* name, std::string& v) {
  std::string at;
  const Json* j = Lookup(name, at);
  if (!j) return;
  if (!j->is_string()) Expected(at, "a string", *j);
  v = j->get<std::string>();
}

void JsonFieldReader::Value(const char* name, Vector2& v, const Limits& limits) {
  std::string at;
  const Json* j = Lookup(name, at);
  if (!j) return;
  if (!j->is_array() || j->size() != 2 || !AllNumbers(*j)) Expected(at, "[x, y]", *j);
  // x is read in its own statement so that its fault is reported before y's; the order in which
  // function arguments are evaluated isn't fixed. The limits apply to both coordinates.
  float x = ReadFloat((*j)[0], PointerChild(at, 0), limits);
  v = Vector2(x, ReadFloat((*j)[1], PointerChild(at, 1), limits));
}

void JsonFieldReader::Value(const char* name, Vector3& v) {
  std::string at;
  const Json* j = Lookup(name, at);
  if (!j) return;
  if (!j->is_array() || j->size() < 2 || j->size() > 3 || !AllNumbers(*j)) Expected(at, "[x, y, z] or [x, y]", *j);
  float x = ReadFloat((*j)[0], PointerChild(at, 0), Limits::Any());
  float y = ReadFloat((*j)[1], PointerChild(at, 1), Limits::Any());
  // With two numbers the z already in the field stays: [1, 2] read over (0, 0, 9) gives (1, 2, 9).
  float z = j->size() == 3 ? ReadFloat((*j)[2], PointerChild(at, 2), Limits::Any()) : v.z;
  v = Vector3(x, y, z);
}

void JsonFieldReader::Value(const char* name, Color& v) {
  std::string at;
  const Json* j = Lookup(name, at);
  if (!j) return;
  constexpr const char* kColor = "a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"";
  if (j->is_string()) {
    if (!ParseHexColor(j->get<std::string>(), v)) Expected(at, kColor, *j);
    return;
  }
  if (!j->is_array() || j->size() < 3 || j->size() > 4 || !AllNumbers(*j)) Expected(at, kColor, *j);
  // Three numbers leave alpha at 1, so [1, 0, 0] is opaque red. An alpha already in the field is
  // replaced, not kept. The numbers aren't held to 0..1 here.
  float channels[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < j->size(); ++i) channels[i] = ReadFloat((*j)[i], PointerChild(at, i), Limits::Any());
  v = Color(channels[0], channels[1], channels[2], channels[3]);
}

// Null and "" both come back as an empty path, which stands for no resource. Any other string has
// to pass ResourcePathProblem, but whether the file exists isn't looked at here.
std::string JsonFieldReader::ReadPath(const Json& j, const std::string& pointer, const char* what) const {
  if (j.is_null()) return {};
  if (!j.is_string()) Expected(pointer, what, j);
  std::string path = j.get<std::string>();
  if (path.empty()) return path;
  if (auto problem = ResourcePathProblem(path)) Fail(pointer, "bad resource path " + DescribeValue(j) + ": " + *problem);
  return path;
}

void JsonFieldReader::Value(const char* name, TemplateRef& v) {
  std::string at;
  const Json* j = Lookup(name, at);
  if (!j) return;
  v.path = ReadPath(*j, at, "a template path or null");
}

void JsonFieldReader::Value(const char* name, ResourcePath& v) {
  std::string at;
  const Json* j = Lookup(name, at);
  if (!j) return;
  v.path = ReadPath(*j, at, "a resource path or null");
}

// Checks the form of a reference and queues it. The target may be written further down in the
// file, so the id can't be looked up yet.
void JsonFieldReader::Reference(const char* name, const RefField& ref) {
  std::string at;
  const Json* j = Lookup(name, at);
  if (!j) return;
  if (j->is_null()) {
    // In Check mode the slot belongs to a schema's shared prototype, so nothing may be stored
    // through it.
    if (mode_ == Mode::Fill) ref.set(ref.slot, nullptr);
    return;
  }
  constexpr const char* kShape = "a reference {\"ref\": \"<id>\"} (with an optional \"component\") or null";
  if (!j->is_object()) Expected(at, kShape, *j);
  auto id = j->find("ref");
  if (id == j->end() || !id->is_string() || id->get<std::string>().empty()) Expected(at, kShape, *j);
  PendingRef pending{ref, id->get<std::string>(), {}, at};
  // Any key besides "ref" and "component" is refused at once, so a misspelt "component" can't
  // quietly turn into a reference to the object itself.
  for (const auto& [key, value] : j->items()) {
    if (key == "ref") continue;
    if (key != "component") Fail(PointerChild(at, key), "unknown key \"" + key + "\" in a reference");
    if (!value.is_string() || value.get<std::string>().empty())
      Expected(PointerChild(at, key), "a component type name", value);
    pending.component = value.get<std::string>();
  }
  // Queued in both modes. When only checking, the id and the fit of the target still have to be
  // verified.
  refs_.push_back(std::move(pending));
}

// A frame is pushed only when this returns true, so EndStruct belongs after a true answer only;
// after a false one it would pop the enclosing frame.
bool JsonFieldReader::BeginStruct(const char* name) {
  std::string at;
  const Json* j = Lookup(name, at);
  if (!j) return false;  // left out: the members keep their values
  if (!j->is_object()) Expected(at, "an object", *j);
  frames_.push_back(Frame{j, at, 0, {}});
  return true;
}

void JsonFieldReader::EndStruct() {
  CheckKeys(frames_.back(), {});
  frames_.pop_back();
}

// Answers how many elements the walk should visit: the file's count, or the current size when the
// list is left out.
std::size_t JsonFieldReader::BeginList(const char* name, std::size_t currentSize) {
  std::string at;
  const Json* j = Lookup(name, at);
  if (!j) {
    // A frame without a node still goes on the stack, so that EndList has one to pop. Lookups in
    // it return nullptr, and the existing elements are walked without being changed.
    frames_.push_back(Frame{nullptr, {}, 0, {}});
    return currentSize;
  }
  if (!j->is_array()) Expected(at, "a list", *j);
  frames_.push_back(Frame{j, at, 0, {}});
  return j->size();
}

void JsonFieldReader::EndList() { frames_.pop_back(); }

// --- writing ------------------------------------------------------------------------------------

OrderedJson FloatToJson(float value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  *result.ptr = '\0';
  return OrderedJson(std::strtod(buffer, nullptr));
}

namespace {

OrderedJson ToJson(Vector3 v) { return OrderedJson::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z)}); }

class JsonFieldWriter final : public FieldVisitor {
 public:
  // `open_` starts with the caller's root object, so fields are added beside keys already in it.
  // Both the root and the namer have to outlive the writer.
  JsonFieldWriter(OrderedJson& root, const RefNamer& namer) : namer_(namer) { open_.push_back(&root); }

  void Value(const char* name, bool& v) override { Put(name, v); }
  void Value(const char* name, std::int32_t& v, const Limits&) override { Put(name, v); }
  void Value(const char* name, float& v, const Limits&) override { Put(name, FloatToJson(v)); }
  void Value(const char* name, std::string& v) override { Put(name, v); }
  void Value(const char* name, Vector2& v, const Limits&) override { Put(name, OrderedJson::array({FloatToJson(v.x), FloatToJson(v.y)})); }
  void Value(const char* name, Vector3& v) override { Put(name, ToJson(v)); }
  void Value(const char* name, Color& v) override {
    Put(name, OrderedJson::array({FloatToJson(v.r), FloatToJson(v.g), FloatToJson(v.b), FloatToJson(v.a)}));
  }
  void Value(const char* name, TemplateRef& v) override { Put(name, v.path); }
  void Value(const char* name, ResourcePath& v) override { Put(name, v.path); }
  // An empty reference, or a writer without a namer, gives JSON null, which the reader accepts as
  // no target.
  void Reference(const char* name, const RefField& ref) override {
    Object* target = ref.get(ref.slot);
    Put(name, target && namer_ ? namer_(target) : OrderedJson());
  }
  bool BeginStruct(const char* name) override {
    // The pointer into the parent stays good while the struct is open, because nothing is added to
    // the parent until EndStruct pops it. The same holds for lists.
    open_.push_back(&Put(name, OrderedJson::object()));
    return true;
  }
  void EndStruct() override { open_.pop_back(); }
  std::size_t BeginList(const char* name, std::size_t size) override {
    open_.push_back(&Put(name, OrderedJson::array()));
    return size;
  }
  void EndList() override { open_.pop_back(); }

 private:
  // Appends when the open node is a list, where `name` is not used, and otherwise sets the member.
  // Returns the stored node so that BeginStruct and BeginList can open it.
  OrderedJson& Put(const char* name, OrderedJson value) {
    OrderedJson& into = *open_.back();
    if (into.is_array()) {
      into.push_back(std::move(value));
      return into.back();
    }
    into[name] = std::move(value);
    return into[name];
  }
  const RefNamer& namer_;
  std::vector<OrderedJson*> open_;
};

// Collects what the components of a tree reference.
class TargetCollector final : public FieldWalker {
 public:
  std::vector<Object*> targets;
  void Reference(const char*, const RefField& ref) override {
    if (Object* t = ref.get(ref.slot)) targets.push_back(t);
  }
};

// Visits the parent before its children, and the children in order. The numbering of ids in
// WriteObjectTree follows from this.
void ForEachInTree(const GameObject& go, const std::function<void(const GameObject&)>& visit) {
  visit(go);
  for (const auto& child : go.children()) ForEachInTree(*child, visit);
}

}  // namespace

OrderedJson WriteComponent(Component& component, const RefNamer& namer) {
  OrderedJson out = OrderedJson::object();
  out["type"] = component.TypeName();
  // "enabled" is written only when false; a component read without the key keeps its own state.
  if (!component.enabled()) out["enabled"] = false;
  JsonFieldWriter writer(out, namer);
  component.DeclareFields(writer);
  return out;
}

OrderedJson WriteObjectTree(const GameObject& root) {
  // Which objects of the tree are referenced, and under what ids.
  std::set<const GameObject*> inTree;
  ForEachInTree(root, [&](const GameObject& go) { inTree.insert(&go); });
  TargetCollector collector;
  ForEachInTree(root, [&](const GameObject& go) {
    for (const auto& c : go.components()) c->DeclareFields(collector);
  });
  // Maps a target to the object that carries it, so that a reference to a component also gives its
  // object an id.
  auto ownerOf = [](const Object* target) -> const GameObject* {
    if (auto* go = dynamic_cast<const GameObject*>(target)) return go;
    if (auto* c = dynamic_cast<const Component*>(target)) return &c->gameObject();
    return nullptr;
  };
  std::map<const GameObject*, std::string> ids;
  std::set<std::string> taken;
  ForEachInTree(root, [&](const GameObject& go) {
    bool referenced = std::any_of(collector.targets.begin(), collector.targets.end(),
                                  [&](const Object* t) { return ownerOf(t) == &go; });
    if (!referenced) return;
    std::string id = go.name();
    // The suffix grows until the id is free. Three referenced objects named Fish become Fish,
    // Fish_2 and Fish_3, and an object really named Fish_2 is moved on if that id is taken.
    for (int n = 2; taken.count(id); ++n) id = go.name() + "_" + std::to_string(n);
    taken.insert(id);
    ids[&go] = id;
  });
  RefNamer namer = [&](const Object* target) -> OrderedJson {
    const GameObject* owner = ownerOf(target);
    // The target's owner is looked for by address in the tree's own set, so a target outside the
    // tree becomes null. An owner inside has an id by now, because the collector walked the same
    // components.
    if (!owner || !inTree.count(owner)) return nullptr;
    OrderedJson ref = {{"ref", ids[owner]}};
    if (auto* c = dynamic_cast<const Component*>(target)) ref["component"] = c->TypeName();
    return ref;
  };

  // Recursive, and a std::function so that the lambda can call itself. It captures the ids and the
  // namer by reference, which works because it runs before this function returns.
  std::function<OrderedJson(const GameObject&)> write = [&](const GameObject& go) {
    OrderedJson out = OrderedJson::object();
    if (auto it = ids.find(&go); it != ids.end()) out["id"] = it->second;
    out["name"] = go.name();
    out["tag"] = go.tag();
    out["layer"] = go.layer();
    out["active"] = go.activeSelf();
    OrderedJson transform = OrderedJson::object();
    JsonFieldWriter transformWriter(transform, namer);
    go.transform().DeclareFields(transformWriter);
    out["transform"] = std::move(transform);
    OrderedJson components = OrderedJson::array();
    for (std::size_t i = 1; i < go.components().size(); ++i)  // the Transform is written above
      components.push_back(WriteComponent(*go.components()[i], namer));
    out["components"] = std::move(components);
    OrderedJson children = OrderedJson::array();
    for (const auto& child : go.children()) children.push_back(write(*child));
    out["children"] = std::move(children);
    return out;
  };
  return write(root);
}

}  // namespace murkwell
