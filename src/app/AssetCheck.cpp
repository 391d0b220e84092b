/*
 * Walks the folders under the assets root one after another and gathers what is wrong into one
 * list, in the order found. Scenes and templates are looked at twice: the loader's reader judges
 * the shape on a copy, then the untouched document is walked alongside the component schemas to
 * look up what its fields name. The other folders are mainly parsed, with extra lookups for sprite
 * state sets and the sound table. The schemas and the painted atlas have to be ready before the
 * first scene, since the lookups depend on them. A DataError becomes an entry of the list, so one
 * bad file doesn't end the run.
 */
#include "app/AssetCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/AudiosName.h"
#include "platform/data/AssetPaths.h"
#include "platform/data/DataError.h"
#include "platform/data/FieldSchema.h"
#include "platform/data/ObjectFiles.h"
#include "platform/render/Sprite.h"

namespace murkwell {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Resource paths that start with this are held against the sound table as well as looked up as
// files.
constexpr const char* kAudioPrefix = "Audios/";
// Bounds the rounds of CheckShape, each of which reports at most one fault. Reference faults don't
// count towards it.
constexpr int kMaxFaultsPerFile = 100;
// How a resource field may name its file: as it stands, or without its extension.

bool MentionsSprite(const std::string& fieldName) {
  // Case is dropped first, so "idleSprite" and "SpriteNames" both match. The lambda takes unsigned
  // char because tolower is undefined for negative values.
  std::string lower = fieldName;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("sprite") != std::string::npos;
}

bool InSoundTable(std::string_view name) {
  // The string_view on the left makes this compare characters, not pointers.
  return std::find_if(AudiosName::All.begin(), AudiosName::All.end(), [&](const char* n) { return name == n; }) !=
         AudiosName::All.end();
}

// Searches subfolders too. A folder that doesn't exist gives an empty list, not a fault.
std::vector<fs::path> JsonFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return files;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  // Directory order is unspecified; sorting keeps the list of faults in the same order from run to
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

// Holds the fault list and the lookup state for one run. ReadAtlas goes before Scenes and
// Templates, or sprite names and animator looks pass unchecked.
class Checker {
 public:
  std::vector<AssetFault> faults;

  void Add(const std::string& file, const std::string& pointer, const std::string& problem) {
    // The same fault can turn up more than once: a broken template is met through each scene that
    // uses it and again on its own. The joined triple lets it into the list once.
    std::string key = file + "\n" + pointer + "\n" + problem;
    if (seen_.insert(key).second) faults.push_back({file, pointer, problem});
  }

  void AddError(const DataError& e) {
    // The message reads "file: pointer: problem"; keep the problem alone.
    std::string text = e.what();
    // For file "a.json" and pointer "/x", the message "a.json: /x: bad" is cut to "bad";
    // FormatFault puts the front part back. A message that starts otherwise is kept whole.
    std::string prefix = e.file() + ": " + (e.pointer().empty() ? "" : e.pointer() + ": ");
    Add(e.file(), e.pointer(), text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text);
  }

  // Returns null once the fault is recorded, so callers skip the file without reporting it again.
  std::shared_ptr<const AssetDocument> Parse(const fs::path& file, const std::string& resource) {
    try {
      return ReadAssetDocument(file, resource);
    } catch (const DataError& e) {
      AddError(e);
      return nullptr;
    }
  }

  // --- references ----------------------------------------------------------------------------

  void Template(const std::string& display, const std::string& pointer, const std::string& path) {
    // An empty path counts as a reference left unset, not as a fault.
    if (path.empty()) return;
    ResourceLookup lookup = LookUpResource("templates/" + path, {".json"});
    if (lookup.status == ResourceLookup::Status::Refused)
      Add(display, pointer, "template \"" + path + "\" refused: " + lookup.reason);
    else if (!lookup.found())
      Add(display, pointer, "no template \"" + path + "\" (templates/" + path + ".json)");
  }

  void Resource(const std::string& display, const std::string& pointer, const std::string& path) {
    if (path.empty()) return;
    // This doesn't replace the file lookup below: a sound missing from both the table and the disk
    // gives two faults.
    if (path.rfind(kAudioPrefix, 0) == 0 && !InSoundTable(path.substr(std::string(kAudioPrefix).size())))
      Add(display, pointer, "sound \"" + path.substr(std::string(kAudioPrefix).size()) + "\" is not in the sound table");
    // The empty extension tries the path as it stands; the others allow a field to leave the
    // extension out.
    ResourceLookup lookup = LookUpResource(path, {"", ".json", ".wav", ".ogg", ".png"});
    if (lookup.status == ResourceLookup::Status::Refused)
      Add(display, pointer, "resource \"" + path + "\" refused: " + lookup.reason);
    else if (!lookup.found())
      Add(display, pointer, "no resource \"" + path + "\" in " + DisplayPath(AssetsDir()) + " or " + DisplayPath(GeneratedDir()));
  }

  void SpriteName(const std::string& display, const std::string& pointer, const std::string& name) {
    // Without an atlas every name would fail, so names are passed over and ReadAtlas's single
    // fault stands for them all.
    if (name.empty() || !atlasRead_) return;
    if (!SpriteAtlas::TryFind(name)) Add(display, pointer, "no sprite \"" + name + "\" in the painted atlas");
  }

  // Goes down the schema and the JSON together, extending the pointer at each level. A value of
  // the wrong JSON type is passed over here, because this walk only follows references and shape
  // belongs to CheckShape.
  void Value(const std::string& display, const std::string& pointer, const FieldSpec& spec, const json& v) {
    switch (spec.kind) {
      case FieldSpec::Kind::Template:
        if (v.is_string()) Template(display, pointer, v.get<std::string>());
        break;
      case FieldSpec::Kind::Resource:
        // A picture named by a resource field is a sprite of the atlas, not a file.
        if (v.is_string() && MentionsSprite(spec.name.empty() ? listName_ : spec.name))
          SpriteName(display, pointer, v.get<std::string>());
        else if (v.is_string())
          Resource(display, pointer, v.get<std::string>());
        break;
      case FieldSpec::Kind::String:
        if (v.is_string() && MentionsSprite(spec.name.empty() ? listName_ : spec.name))
          SpriteName(display, pointer, v.get<std::string>());
        break;
      case FieldSpec::Kind::Struct:
        if (!v.is_object()) break;
        // Members absent from the JSON are skipped; only what the file writes is followed.
        for (const FieldSpec& member : spec.members)
          if (auto it = v.find(member.name); it != v.end()) Value(display, PointerChild(pointer, member.name), member, *it);
        break;
      case FieldSpec::Kind::List:
        if (!v.is_array() || spec.members.empty()) break;
        // Element specs may have no name of their own, so the list's name is kept for the sprite
        // test: strings in a list called "sprites" are then looked up in the atlas. An unnamed
        // inner list keeps the outer name.
        listName_ = spec.name.empty() ? listName_ : spec.name;
        // The first member of a list's spec describes all its elements.
        for (std::size_t i = 0; i < v.size(); ++i) Value(display, PointerChild(pointer, i), spec.members.front(), v[i]);
        break;
      default:
        break;
    }
  }

  // Checks one object's template and components, then calls itself for its children, so nesting of
  // any depth is followed.
  void Object(const std::string& display, const std::string& pointer, const json& o) {
    if (!o.is_object()) return;
    if (auto t = o.find("template"); t != o.end() && t->is_string())
      Template(display, PointerChild(pointer, "template"), t->get<std::string>());
    if (auto list = o.find("components"); list != o.end() && list->is_array()) {
      for (std::size_t i = 0; i < list->size(); ++i) {
        const json& c = (*list)[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        const ComponentSchema* schema = FieldSchemas::Find(c["type"].get<std::string>());
        if (!schema) continue;  // the loader's check names an unknown type
        const std::string at = PointerChild(PointerChild(pointer, "components"), i);
        for (const FieldSpec& field : schema->fields)
          if (auto it = c.find(field.name); it != c.end()) Value(display, PointerChild(at, field.name), field, *it);
        // Comes on top of the schema walk, since the entry state can only be judged together with
        // the controller beside it.
        if (c["type"] == "Animator") AnimatorStates(display, at, c);
      }
    }
    if (auto children = o.find("children"); children != o.end() && children->is_array())
      for (std::size_t i = 0; i < children->size(); ++i)
        Object(display, PointerChild(PointerChild(pointer, "children"), i), (*children)[i]);
  }

  // --- files ----------------------------------------------------------------------------------

  // The loader's check of a file stops at its first fault. To find the next ones the faulty key
  // is taken out of a copy and the copy checked again, as long as that leaves every other JSON
  // path as it was (a key of an object; not a list element, whose followers would move up).
  void CheckShape(const AssetDocument& doc, bool scene) {
    // Keys are erased from this copy only; the caller still walks the whole document for
    // references afterwards.
    AssetDocument copy = doc;
    // A non-empty JSON pointer starts with "/", so this value can't match the first fault's
    // pointer.
    std::string lastPointer = "\n";
    for (int round = 0; round < kMaxFaultsPerFile; ++round) {
      TemplateDocuments templates;
      try {
        ObjectFileReader reader(templates, ObjectFileReader::Mode::Check);
        if (scene) reader.ReadScene(copy);
        else reader.ReadTemplate(copy);
        // The reader got through without a fault, so nothing is left to find.
        return;
      } catch (const DataError& e) {
        // A fault inside a template this file uses belongs to that file; it is checked on its own.
        if (e.file() != doc.display) {
          AddError(e);
          return;
        }
        AddError(e);
        // An empty pointer names no key to take out. The same pointer twice running means that
        // erasing the key didn't cure the fault, for instance when the reader then misses it, so
        // another round would gain nothing.
        if (e.pointer().empty() || e.pointer() == lastPointer) return;
        lastPointer = e.pointer();
        json::json_pointer at(e.pointer());
        json& parent = copy.json[at.parent_pointer()];
        // With a fault at "/objects/2/components/0/speed" the parent is the component, an object,
        // and "speed" is erased. With one at "/objects/2" the parent is an array, and the check
        // ends.
        if (!parent.is_object() || !parent.contains(at.back())) return;
        parent.erase(at.back());
      } catch (const json::exception&) {
        return;
      }
    }
  }

  void Scenes(const fs::path& folder) {
    for (const fs::path& file : JsonFiles(folder)) {
      auto doc = Parse(file, file.stem().string());
      if (!doc) continue;
      CheckShape(*doc, true);
      if (doc->json.is_object() && doc->json.contains("objects") && doc->json["objects"].is_array()) {
        const json& objects = doc->json["objects"];
        for (std::size_t i = 0; i < objects.size(); ++i)
          Object(doc->display, PointerChild("/objects", i), objects[i]);
      }
    }
  }

  void Templates(const fs::path& folder) {
    for (const fs::path& file : JsonFiles(folder)) {
      // Gives the name that references use: "fish/small.json" under the folder becomes
      // "fish/small", the form Template() looks up.
      std::string resource = file.lexically_relative(folder).replace_extension().generic_string();
      auto doc = Parse(file, resource);
      if (!doc) continue;
      CheckShape(*doc, false);
      // The pointer starts empty because a template file's root is itself the object, whereas
      // scene objects sit under "/objects".
      Object(doc->display, "", doc->json);
    }
  }

  void DataAssets(const fs::path& folder) {
    // Reading is the whole check here; no schema is applied and no references are followed.
    for (const fs::path& file : JsonFiles(folder)) Parse(file, file.stem().string());
  }

  void SpriteRecipes(const fs::path& folder) {
    // Stays empty if there is no readable _states.json, and then each state set named by a recipe
    // is reported.
    json states = json::object();
    for (const fs::path& file : JsonFiles(folder)) {
      auto doc = Parse(file, file.stem().string());
      if (doc && file.filename() == "_states.json" && doc->json.is_object()) states = doc->json;
    }
    // A second pass, so the state sets are known before any recipe is judged, wherever
    // _states.json falls in the sorted order.
    for (const fs::path& file : JsonFiles(folder)) {
      if (file.filename().string().front() == '_') continue;
      auto doc = ReadQuietly(file);
      if (!doc || !doc->json.is_object()) continue;
      // "states": a set of _states.json by name, a list of such names, or the states written out.
      auto s = doc->json.find("states");
      // Having no states, or states written out in place, leaves no name to look up.
      if (s == doc->json.end() || s->is_object()) continue;
      auto named = [&](const json& name, const std::string& pointer) {
        if (!name.is_string())
          Add(doc->display, pointer, "expected the name of a state set in _states.json, got " + DescribeValue(name));
        else if (!states.contains(name.get<std::string>()))
          Add(doc->display, pointer, "no state set \"" + name.get<std::string>() + "\" in _states.json");
      };
      if (s->is_array())
        for (std::size_t i = 0; i < s->size(); ++i) named((*s)[i], PointerChild("/states", i));
      else
        named(*s, "/states");
    }
  }

  void Sounds(const fs::path& folder) {
    for (const fs::path& file : JsonFiles(folder)) Parse(file, file.stem().string());
    // Every sound of the table is made from a recipe, or is there ready-made.
    for (const char* name : AudiosName::All) {
      std::error_code ec;
      // A recipe is enough by itself; the ready-made file is looked for only when there is none.
      if (fs::exists(folder / (std::string(name) + ".json"), ec)) continue;
      if (LookUpResource(std::string(kAudioPrefix) + name, {".wav", ".ogg"}).found()) continue;
      Add(DisplayPath(folder), "", "the sound table's \"" + std::string(name) + "\" has no recipe (" + name + ".json)");
    }
  }

  // An animator's controller is a look of the painted animations, its entry state one of its states.
  void AnimatorStates(const std::string& display, const std::string& at, const json& c) {
    // animations_ is null until ReadAtlas has parsed it, so without painted animations the
    // animators are passed over.
    if (!animations_.is_object() || !c.contains("controller") || !c["controller"].is_string()) return;
    const std::string look = c["controller"].get<std::string>();
    if (look.empty()) return;
    if (!animations_.contains(look)) {
      Add(display, PointerChild(at, "controller"), "no animations for \"" + look + "\" in the painted animations.json");
      return;
    }
    if (c.contains("entryState") && c["entryState"].is_string()) {
      const std::string state = c["entryState"].get<std::string>();
      // The look is known to exist by now, which matters because operator[] on a non-const json
      // would insert a missing key.
      if (!state.empty() && !animations_[look].contains(state))
        Add(display, PointerChild(at, "entryState"), "\"" + look + "\" has no state \"" + state + "\"");
    }
  }

  void ReadAtlas() {
    fs::path folder = SpriteAtlas::CurrentFolder();
    std::error_code ec;
    if (!fs::exists(folder / "atlas.json", ec)) {
      Add(DisplayPath(folder), "", "no painted sprites (atlas.json) here; sprite names are not checked");
      return;
    }
    // Set once atlas.json exists, before the animations are read, so sprite names are still
    // checked when animations.json is unreadable.
    atlasRead_ = true;
    std::ifstream in(folder / "animations.json");
    // With exceptions off, a missing or malformed file comes back as a discarded value, not a
    // throw.
    animations_ = json::parse(in, nullptr, false);
    if (animations_.is_discarded()) {
      animations_ = json();
      Add(DisplayPath(folder / "animations.json"), "", "the painted animations can't be read");
    }
  }

 private:
  // For files Parse has already been through; null tells the caller to move on.
  std::shared_ptr<const AssetDocument> ReadQuietly(const fs::path& file) {
    try {
      return ReadAssetDocument(file, file.stem().string());
    } catch (const DataError&) {
      return nullptr;  // reported when the folder was parsed
    }
  }

  std::set<std::string> seen_;
  bool atlasRead_ = false;
  // Looks by name, each holding its states by name.
  json animations_;
  // Name of the nearest named list that Value has entered.
  std::string listName_;
};

}  // namespace

std::vector<AssetFault> CheckAssets() {
  Checker checker;
  const fs::path root = AssetsDir();
  std::error_code ec;
  // Stops at one fault; going on would report each sound of the table as missing its recipe.
  if (!fs::is_directory(root, ec)) {
    checker.Add(root.string(), "", "no assets folder here");
    return checker.faults;
  }
  // Needed before the walks, which find each component's fields through FieldSchemas::Find.
  FieldSchemas::PrepareAll();
  checker.ReadAtlas();
  checker.Scenes(root / "scenes");
  checker.Templates(root / "templates");
  checker.DataAssets(root / "data");
  checker.SpriteRecipes(root / "sprites");
  checker.Sounds(root / "sounds");
  return checker.faults;
}

std::string FormatFault(const AssetFault& f) {
  // An empty pointer drops its part along with the colon, giving "file: problem". AddError strips
  // this same front from loader messages, so it isn't printed twice.
  return f.file + ": " + (f.pointer.empty() ? "" : f.pointer + ": ") + f.problem;
}

}  // namespace murkwell
