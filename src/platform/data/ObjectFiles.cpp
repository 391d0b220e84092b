/*
 * Reads scene and template files, either building GameObjects or just checking the file against
 * the field schemas. Text goes through a depth-limited parse into an AssetDocument, and ReadObject
 * then walks it recursively through children and used templates. Each file gets its own Scope,
 * holding its ids and waiting references, and Resolve ties these together once the whole file is
 * read. A Read carries an object's component types, given fields and pointers as parallel lists,
 * which the overrides and the authored checks index alike. Faults leave as DataError with a file
 * and a JSON pointer.
 */
#include "platform/data/ObjectFiles.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "platform/data/AssetPaths.h"
#include "platform/data/AuthoredChecks.h"
#include "platform/data/DataError.h"
#include "platform/data/FieldSchema.h"

namespace murkwell {
namespace {

using Json = nlohmann::json;

constexpr const char* kTemplatesFolder = "templates/";
constexpr const char* kTemplateExtension = ".json";
constexpr const char* kDefaultObjectName = "GameObject";
// ReadObject refuses a key that isn't listed here, so a new object key has to be added here as
// well as read there. "note" is accepted and otherwise ignored.
const std::vector<std::string> kObjectKeys = {"id",         "name",     "tag",      "layer", "active",
                                              "transform", "components", "children", "template", "note"};
const std::vector<std::string> kSceneKeys = {"objects", "note"};
// Handed to JsonFieldReader as reserved keys, because ReadComponents deals with these two itself
// and no declared field uses them.
const std::vector<std::string> kComponentKeys = {"type", "enabled"};

// Arrays and objects inside each other, at most; the deepest authored file has 11 levels.
constexpr std::size_t kMaxNesting = 64;
// Templates using templates, at most.
constexpr std::size_t kMaxTemplateNesting = 16;

// Parses `text`, refusing it at the first array or object nested deeper than kMaxNesting (the
// readers walk files recursively). DataError naming `display` and where.
Json ParseNestingLimited(const std::string& text, const std::string& display) {
  // One entry for each array or object the parser is inside. `pointer` is where that container
  // sits; `key` or `index` tells which child comes next.
  struct Open {
    bool array = false;
    std::string pointer;
    std::string key;        // an object's current key
    std::size_t index = 0;  // an array's current element
  };
  std::vector<Open> open;
  // The outermost value has the empty pointer. In [1, {"a": [2]}] the object is reached with index
  // 1, so it sits at /1, and its inner list at /1/a.
  auto nextChild = [&open]() -> std::string {
    if (open.empty()) return "";
    const Open& o = open.back();
    return o.array ? PointerChild(o.pointer, o.index) : PointerChild(o.pointer, o.key);
  };
  // Only arrays count their children; in an object the next key event replaces the current key.
  auto elementDone = [&open]() {
    if (!open.empty() && open.back().array) ++open.back().index;
  };
  Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start: {
        std::string at = nextChild();
        // Tested before the push, so 64 levels are accepted and the start of the 65th throws,
        // before anything inside it is parsed.
        if (open.size() >= kMaxNesting)
          throw DataError(display, at, "nested too deep (more than " + std::to_string(kMaxNesting) +
                                           " arrays and objects inside each other)");
        open.push_back(Open{event == Json::parse_event_t::array_start, std::move(at), {}, 0});
        break;
      }
      case Json::parse_event_t::key:
        open.back().key = parsed.get<std::string>();
        break;
      case Json::parse_event_t::value:
        elementDone();
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        // The container is popped first, so that elementDone advances the parent that holds it and
        // not the container just closed.
        open.pop_back();
        elementDone();
        break;
    }
    // Returning true tells the parser to keep the value; false would drop it from the result.
    return true;
  };
  return Json::parse(text, watch);
}

std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) out += (out.empty() ? "" : ", ") + k;
  return out;
}

// The last step of a resource path: "Prefaps/UI/RateUs" -> "RateUs".
std::string LastStep(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// --- files ------------------------------------------------------------------------------------

std::shared_ptr<const AssetDocument> ReadAssetDocument(const std::filesystem::path& file, std::string resource) {
  // The display form of the path is what error messages name, so it is made before the file is
  // opened.
  std::string display = DisplayPath(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DataError(display, "", std::string("can't be read: ") + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw DataError(display, "", "can't be read");
  // An empty file reaches the parser as empty text and is refused there as invalid JSON.
  return ParseAssetDocument(text.str(), std::move(display), std::move(resource));
}

std::shared_ptr<const AssetDocument> ParseAssetDocument(const std::string& text, std::string display,
                                                        std::string resource) {
  auto doc = std::make_shared<AssetDocument>();
  doc->resource = std::move(resource);
  doc->display = std::move(display);
  try {
    // Uses `doc->display`, since the parameter was moved from above.
    doc->json = ParseNestingLimited(text, doc->display);
  } catch (const Json::exception& e) {
    // Keep the library's "parse error at line L, column C: ..." (or "number overflow parsing
    // '1e400'") and drop its code prefix.
    std::string what = e.what();
    if (auto close = what.find("] "); what.starts_with("[json.exception") && close != std::string::npos)
      what = what.substr(close + 2);
    throw DataError(doc->display, "", "not valid JSON: " + what);
  }
  return doc;
}

// Reads a template file on its first use and answers later uses from `documents_`. `from` and
// `pointer` serve the messages about a missing or refused template, which name the place of use; a
// fault inside the template's file names that file. When reading throws, nothing is stored. The
// document is held through a shared pointer, so the returned reference stays good as more
// templates are added.
const AssetDocument& TemplateDocuments::Get(const std::string& path, const AssetDocument& from,
                                            const std::string& pointer) {
  if (auto it = documents_.find(path); it != documents_.end()) return *it->second;
  ResourceLookup lookup = LookUpResource(kTemplatesFolder + path, {kTemplateExtension});
  if (lookup.status == ResourceLookup::Status::Refused)
    throw DataError(from.display, pointer, "template \"" + path + "\" refused: " + lookup.reason);
  if (!lookup.found())
    throw DataError(from.display, pointer,
                    "no template \"" + path + "\" (" + kTemplatesFolder + path + kTemplateExtension + ")");
  auto doc = ReadAssetDocument(lookup.file, path);
  return *documents_.emplace(path, std::move(doc)).first->second;
}

// --- objects ----------------------------------------------------------------------------------

void ObjectFileReader::Fail(const Scope& scope, const std::string& pointer, const std::string& problem) const {
  throw DataError(scope.doc->display, pointer, problem);
}

std::vector<std::unique_ptr<GameObject>> ObjectFileReader::ReadScene(const AssetDocument& scene) {
  Scope scope{&scene, {}, {}};
  const Json& j = scene.json;
  if (!j.is_object()) Fail(scope, "", "expected a scene {\"objects\": [...]}, got " + DescribeValue(j));
  for (const auto& [key, value] : j.items())
    if (std::find(kSceneKeys.begin(), kSceneKeys.end(), key) == kSceneKeys.end())
      Fail(scope, PointerChild("", key), "unknown key \"" + key + "\" (a scene has: " + JoinKeys(kSceneKeys) + ")");
  auto objects = j.find("objects");
  if (objects == j.end()) Fail(scope, "", "a scene needs \"objects\": [...]");
  if (!objects->is_array()) Fail(scope, "/objects", "expected a list of objects, got " + DescribeValue(*objects));

  std::vector<std::unique_ptr<GameObject>> roots;
  for (std::size_t i = 0; i < objects->size(); ++i) {
    Read read = ReadObject((*objects)[i], PointerChild("/objects", i), scope, kDefaultObjectName);
    // When only checking, `read.object` is null and the returned list stays empty; the result is
    // then that nothing was thrown.
    if (building()) roots.push_back(std::move(read.object));
  }
  // Comes after the last root, because a reference may name an object that stands later in the
  // file, under another root.
  Resolve(scope);
  return roots;
}

std::unique_ptr<GameObject> ObjectFileReader::ReadTemplate(const AssetDocument& file) {
  return ReadTemplateRoot(file).object;
}

// The template gets a Scope of its own, so its ids can't clash with those of the file using it,
// and references don't reach across the two. The name on the stack lets ReadObject notice a
// template that uses itself. Without a "name" the root is called after the last step of the path.
ObjectFileReader::Read ObjectFileReader::ReadTemplateRoot(const AssetDocument& file) {
  templateStack_.push_back(file.resource);
  Scope scope{&file, {}, {}};
  Read read = ReadObject(file.json, "", scope, LastStep(file.resource));
  Resolve(scope);
  templateStack_.pop_back();
  return read;
}

// Reads one object in a fixed order: its template or an empty object first, then the keys that
// change it, then children, checks and id. Values beside "template" therefore win over what the
// template gave. `object` in the result is null when only checking, which is why each store is
// guarded by `go` while the validation runs in both modes.
ObjectFileReader::Read ObjectFileReader::ReadObject(const Json& j, const std::string& pointer, Scope& scope,
                                                    const std::string& defaultName) {
  if (!j.is_object()) Fail(scope, pointer, "expected an object, got " + DescribeValue(j));
  for (const auto& [key, value] : j.items())
    if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end())
      Fail(scope, PointerChild(pointer, key),
           "unknown key \"" + key + "\" (an object has: " + JoinKeys(kObjectKeys) + ")");

  auto field = [&](const char* key) -> const Json* {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  };
  // Dereferences the lookup, so call it only for a key that `field` has found.
  auto text = [&](const char* key) -> std::string {
    const Json& v = *field(key);
    if (!v.is_string()) Fail(scope, PointerChild(pointer, key), "expected a string, got " + DescribeValue(v));
    return v.get<std::string>();
  };

  // Either a template used here, or a plain object.
  Read read;
  std::string templatePath;
  if (field("template")) {
    std::string at = PointerChild(pointer, "template");
    templatePath = text("template");
    if (auto problem = ResourcePathProblem(templatePath))
      Fail(scope, at, "bad template path \"" + templatePath + "\": " + *problem);
    // The stack holds the templates being read right now, not those already finished, so using one
    // template many times side by side doesn't count towards the limit.
    if (templateStack_.size() >= kMaxTemplateNesting)
      Fail(scope, at, "templates nested too deep (more than " + std::to_string(kMaxTemplateNesting) + " inside each other)");
    // If A uses B and B uses A, the stack is A, B when A turns up again, and the message shows A
    // -> B -> A. Without this the reading would go on until the nesting limit.
    if (std::find(templateStack_.begin(), templateStack_.end(), templatePath) != templateStack_.end()) {
      std::string chain;
      for (const auto& t : templateStack_) chain += t + " -> ";
      Fail(scope, at, "template \"" + templatePath + "\" uses itself (" + chain + templatePath + ")");
    }
    read = ReadTemplateRoot(templates_.Get(templatePath, *scope.doc, at));
    // A fault found in the use of a template is named where this file uses it.
    for (std::string& site : read.sites) site = pointer;
  } else {
    // The three lists share one index, and the Transform takes index 0. Whatever adds a type has
    // to add to `fields` and `sites` too.
    read.types = {"Transform"};
    read.fields = {Json::object()};
    read.sites = {pointer};
    if (building()) read.object = GameObject::CreateDetached(defaultName);
  }
  GameObject* go = read.object.get();

  if (field("name")) {
    std::string name = text("name");
    if (go) go->SetName(std::move(name));
  }
  if (field("tag")) {
    std::string tag = text("tag");
    if (go) go->SetTag(std::move(tag));
  }
  if (const Json* layer = field("layer")) {
    // Takes integers only, so 3.0 is refused here. An unsigned number too big for int64 turns
    // negative in the conversion and is caught by the test against 0.
    if (!layer->is_number_integer() || layer->get<std::int64_t>() < 0 || layer->get<std::int64_t>() > 31)
      Fail(scope, PointerChild(pointer, "layer"), "expected a layer number 0..31, got " + DescribeValue(*layer));
    if (go) go->SetLayer(layer->get<int>());
  }
  if (const Json* active = field("active")) {
    if (!active->is_boolean())
      Fail(scope, PointerChild(pointer, "active"), "expected true or false, got " + DescribeValue(*active));
    if (go) go->SetActive(active->get<bool>());
  }
  if (const Json* transform = field("transform")) ReadTransform(*transform, PointerChild(pointer, "transform"), scope, go);
  // Beside a template the list changes components the template's root already has; in a plain
  // object it adds new ones.
  if (const Json* components = field("components"))
    ReadComponents(*components, PointerChild(pointer, "components"), scope, read, !templatePath.empty(), templatePath);

  if (const Json* children = field("children")) {
    std::string at = PointerChild(pointer, "children");
    if (!children->is_array()) Fail(scope, at, "expected a list of objects, got " + DescribeValue(*children));
    // Adopting a child needs the current engine. This is tested before the first child is read, so
    // it also applies to an empty list.
    if (building() && !Engine::HasCurrent()) Fail(scope, at, "objects are built inside a running engine");
    for (std::size_t i = 0; i < children->size(); ++i) {
      Read child = ReadObject((*children)[i], PointerChild(at, i), scope, kDefaultObjectName);
      // Hands the finished child, with everything below it, to the engine under this object's
      // transform.
      if (go) Engine::Current().Adopt(std::move(child.object), &go->transform());
    }
  }

  // Runs after the components, so the checks see overrides merged in. A template's root is checked
  // once as part of its own file and again at each use, with that use's changes.
  RunAuthoredChecks(read, scope);

  if (field("id")) {
    std::string at = PointerChild(pointer, "id");
    std::string id = text("id");
    if (id.empty()) Fail(scope, at, "an id can't be empty");
    // The id is stored with a copy of the component types, which Resolve needs when there is no
    // object to ask. emplace doesn't replace an existing entry, and its false answer reveals the
    // duplicate.
    if (!scope.ids.emplace(id, Target{go, read.types}).second)
      Fail(scope, at, "the id \"" + id + "\" is used twice in this file");
  }
  return read;
}

void ObjectFileReader::ReadTransform(const Json& j, const std::string& pointer, Scope& scope, GameObject* object) {
  JsonFieldReader reader(j, scope.doc->display, pointer, scope.refs,
                         building() ? JsonFieldReader::Mode::Fill : JsonFieldReader::Mode::Check);
  if (object) {
    object->transform().DeclareFields(reader);
  } else {
    // Without an object, the schema's fields are replayed as scratch values through the same
    // reader, so both modes apply the same rules. Find answers nullptr for an unregistered name,
    // so Transform has to be registered.
    FieldSchemas::Replay(FieldSchemas::Find(Transform::kTypeName)->fields, reader);
  }
  reader.Finish();
}

void ObjectFileReader::ReadComponents(const Json& list, const std::string& pointer, Scope& scope, Read& read,
                                      bool overriding, const std::string& templatePath) {
  if (!list.is_array()) Fail(scope, pointer, "expected a list of components, got " + DescribeValue(list));
  GameObject* go = read.object.get();
  std::map<std::string, std::size_t> overridden;  // how many of each type an override has named so far
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    std::string at = PointerChild(pointer, i);
    if (!entry.is_object()) Fail(scope, at, "expected a component {\"type\": ...}, got " + DescribeValue(entry));
    auto typeIt = entry.find("type");
    if (typeIt == entry.end() || !typeIt->is_string())
      Fail(scope, typeIt == entry.end() ? at : PointerChild(at, "type"), "a component needs \"type\": \"<type name>\"");
    std::string type = typeIt->get<std::string>();
    std::string typeAt = PointerChild(at, "type");
    // The transform has its own key, so it can't be added a second time or overridden from this
    // list.
    if (type == Transform::kTypeName) Fail(scope, typeAt, "the transform goes under \"transform\", not in the components");
    if (!TypeRegistry::Has(type)) Fail(scope, typeAt, "unknown component type \"" + type + "\"");

    Component* component = nullptr;
    if (overriding) {
      // The n-th override of a type changes the n-th component of that type on the template's root.
      std::size_t nth = overridden[type]++;
      std::size_t have = static_cast<std::size_t>(std::count(read.types.begin(), read.types.end(), type));
      if (nth >= have)
        Fail(scope, typeAt, "template \"" + templatePath + "\" has " + (have ? "only " + std::to_string(have) : "no") +
                                " \"" + type + "\" component" + (have > 1 ? "s" : "") + " on its root to override");
      if (go) {
        std::size_t seen = 0;
        for (const auto& c : go->components())
          if (type == c->TypeName() && seen++ == nth) component = c.get();
      }
    } else {
      read.types.push_back(type);
      read.fields.push_back(Json::object());
      read.sites.push_back(at);
      if (go) component = &go->AddComponent(TypeRegistry::Create(type));
    }
    // What the checks see: this entry's fields over what was given before.
    {
      // The counter was already raised above, so one is taken off to get this entry's number back.
      // For a new component the index is simply the last one, pushed a moment ago.
      std::size_t nth = overriding ? overridden[type] - 1 : 0, seen = 0, index = read.types.size() - 1;
      if (overriding)
        for (std::size_t k = 0; k < read.types.size(); ++k)
          if (read.types[k] == type && seen++ == nth) index = k;
      // Fields that an override doesn't name stay as the template gave them. The two reserved keys
      // are left out, since they aren't declared fields.
      for (const auto& [key, value] : entry.items())
        if (key != "type" && key != "enabled") read.fields[index][key] = value;
      // From here on a fault in this component points at the override itself and not at the object
      // that uses the template.
      read.sites[index] = at;
    }

    if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
      if (!enabled->is_boolean())
        Fail(scope, PointerChild(at, "enabled"), "expected true or false, got " + DescribeValue(*enabled));
      if (component) component->SetEnabled(enabled->get<bool>());
    }
    JsonFieldReader reader(entry, scope.doc->display, at, scope.refs,
                           building() ? JsonFieldReader::Mode::Fill : JsonFieldReader::Mode::Check, kComponentKeys);
    if (component) {
      component->DeclareFields(reader);
    } else {
      // The type was found in the registry above, so its schema exists and Find doesn't answer
      // nullptr.
      FieldSchemas::Replay(FieldSchemas::Find(type)->fields, reader);
    }
    reader.Finish();
  }
}

// Runs once per file, after the reading. An unknown id or a missing named component fails in both
// modes; after that, building stores the target, while checking asks the prototypes whether it
// would fit.
void ObjectFileReader::Resolve(Scope& scope) {
  for (const PendingRef& ref : scope.refs) {
    auto it = scope.ids.find(ref.id);
    if (it == scope.ids.end()) Fail(scope, ref.pointer, "no object with the id \"" + ref.id + "\" in this file");
    const Target& target = it->second;
    bool named = !ref.component.empty();
    // Tested against the recorded types, so the loop over the real components below has one to
    // find.
    if (named && std::find(target.types.begin(), target.types.end(), ref.component) == target.types.end())
      Fail(scope, PointerChild(ref.pointer, "component"),
           "the object \"" + ref.id + "\" has no \"" + ref.component + "\" component");
    std::string misfit = named ? "the \"" + ref.component + "\" of \"" + ref.id + "\" doesn't fit this field"
                               : "the object \"" + ref.id + "\" has no component that fits this field";

    if (building()) {
      // Without a component name the object itself is offered to the field. With one, the first
      // component of that type is taken, even if the object has several.
      Object* to = target.object;
      if (named) {
        for (const auto& c : target.object->components())
          if (ref.component == c->TypeName()) {
            to = c.get();
            break;
          }
      }
      // `set` both stores the target and reports whether the field takes it; false becomes the
      // misfit message.
      if (!ref.field.set(ref.field.slot, to)) Fail(scope, ref.pointer, misfit);
    } else if (ref.field.isComponent) {
      // A named component is the single candidate. Otherwise it is enough that one of the object's
      // types fits, as the object may carry several.
      std::vector<std::string> candidates = named ? std::vector<std::string>{ref.component} : target.types;
      bool fits = std::any_of(candidates.begin(), candidates.end(), [&](const std::string& type) {
        const ComponentSchema* schema = FieldSchemas::Find(type);
        return schema && FieldSchemas::Fits(ref.field, *schema->prototype);
      });
      if (!fits) Fail(scope, ref.pointer, misfit);
    }
  }
}

// Runs the check registered for each component type, if there is one, and throws at the first
// fault. A check gets the whole object and its own index, so it can compare a component with its
// neighbours.
void ObjectFileReader::RunAuthoredChecks(const Read& read, const Scope& scope) {
  const AuthoredObject object{read.types, read.fields};
  for (std::size_t i = 0; i < read.types.size(); ++i) {
    const AuthoredCheck* check = AuthoredChecks::Find(read.types[i]);
    if (!check) continue;
    if (std::optional<AuthoredFault> fault = (*check)(object, i)) {
      // A check may blame another component than the one it ran for; without such an index the
      // fault belongs to component i.
      const std::size_t named = fault->component.value_or(i);
      const std::string& site = named < read.sites.size() ? read.sites[named] : std::string();
      // With a field name the pointer goes down to that field, and without one it stays on the
      // component.
      Fail(scope, fault->field.empty() ? site : PointerChild(site, fault->field), fault->problem);
    }
  }
}

}  // namespace murkwell
