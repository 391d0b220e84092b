/*
 * Keeps one process-wide table of named sprites, filled from an atlas.json or from code. Lookups
 * first make sure the default folder has been tried, then search the table under its mutex.
 * Loading parses and checks every entry into a temporary list before it touches the table, so a
 * load either applies whole or changes nothing. A Sprite's address never changes while the program
 * runs: replacing writes into the existing object, and clearing moves it aside instead of freeing
 * it, because callers keep raw pointers.
 */
#include "platform/render/Sprite.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace murkwell {
namespace {

using nlohmann::json;

struct Atlas {
  // Recursive because locked methods call each other: EnsureDefault runs LoadFolder, and Find
  // calls CurrentFolder, while the same thread already holds the lock.
  std::recursive_mutex mutex;
  // Sorted by name, which FramesOf needs to walk one prefix as a range. std::less<> lets a
  // string_view be looked up without building a string.
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites;
  // Names Find has already logged as missing; Clear empties it, so they can be logged again
  // afterwards.
  std::set<std::string, std::less<>> warned;
  std::vector<std::unique_ptr<Sprite>> forgotten;  // cleared sprites stay alive for old pointers
  bool defaultTried = false;
  // Set by a successful LoadFolder; empty until then and after Clear.
  std::filesystem::path current;
};
Atlas& TheAtlas() {
  static Atlas atlas;
  return atlas;
}

// The caller must hold the mutex. The flag goes up before the attempt, so a missing folder is
// looked for and warned about once, not on each lookup.
void EnsureDefault(Atlas& a) {
  if (a.defaultTried) return;
  a.defaultTried = true;
  std::filesystem::path folder = SpriteAtlas::DefaultFolder();
  if (std::filesystem::exists(folder / "atlas.json")) {
    SpriteAtlas::LoadFolder(folder);
  } else {
    Log::Warning("No painted sprites at " + (folder / "atlas.json").string() +
                 " (build the murkwell_sprites target); sprites will be missing");
  }
}

// Reads one entry; throws a message naming the field at fault.
Sprite ReadSprite(const std::string& name, const json& e, const std::filesystem::path& folder, float defaultPpu) {
  // Operator[] on a const json object must not be given an absent key, so every required field
  // goes through this check first.
  auto need = [&](const char* key) -> const json& {
    if (!e.contains(key)) throw std::runtime_error(std::string("'") + key + "' is missing");
    return e[key];
  };
  auto number = [&](const char* key) {
    const json& v = need(key);
    if (!v.is_number()) throw std::runtime_error(std::string("'") + key + "' should be a number");
    return v.get<double>();
  };
  Sprite s;
  s.name = name;
  const json& sheet = need("sheet");
  if (!sheet.is_string()) throw std::runtime_error("'sheet' should be a file name");
  // Load gives nullptr for a sheet it can't read; that doesn't fail the entry, which then has no
  // texture.
  s.texture = Texture::Load(folder / sheet.get<std::string>());
  // Fractions are cut off, not rounded: 12.9 becomes 12. The size check below runs after the cut,
  // so a width of 0.5 becomes 0 and is refused.
  s.x = static_cast<int>(number("x"));
  s.y = static_cast<int>(number("y"));
  s.width = static_cast<int>(number("w"));
  s.height = static_cast<int>(number("h"));
  if (s.width <= 0 || s.height <= 0) throw std::runtime_error("'w' and 'h' should be above 0");
  s.pixelsPerUnit = e.contains("ppu") ? static_cast<float>(number("ppu")) : defaultPpu;
  if (s.pixelsPerUnit <= 0) throw std::runtime_error("'ppu' should be above 0");
  // Width and height stay the rectangle on the sheet; these change the size in the world. An entry
  // 42 wide with a drawn width of 84 at 100 ppu is 0.84 units wide, not 0.42.
  if (e.contains("drawn")) {
    const json& d = e["drawn"];
    if (!d.is_array() || d.size() != 2 || !d[0].is_number_integer() || !d[1].is_number_integer() ||
        d[0].get<int>() <= 0 || d[1].get<int>() <= 0)
      throw std::runtime_error("'drawn' should be [w, h] in whole pixels above 0");
    s.drawnWidth = d[0].get<int>();
    s.drawnHeight = d[1].get<int>();
  }
  if (e.contains("pivot")) {
    const json& p = e["pivot"];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      throw std::runtime_error("'pivot' should be [x, y]");
    s.pivot = {p[0].get<float>(), p[1].get<float>()};
  }
  if (e.contains("border")) {
    const json& b = e["border"];
    if (!b.is_array() || b.size() != 4) throw std::runtime_error("'border' should be [left, bottom, right, top]");
    for (int i = 0; i < 4; ++i) {
      if (!b[i].is_number()) throw std::runtime_error("'border' should hold numbers");
      s.border[i] = b[i].get<float>();
    }
  }
  if (e.contains("anchors")) {
    if (!e["anchors"].is_object()) throw std::runtime_error("'anchors' should be an object");
    for (auto& [anchor, at] : e["anchors"].items()) {
      if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number())
        throw std::runtime_error("anchor '" + anchor + "' should be [x, y]");
      s.anchors[anchor] = {at[0].get<float>(), at[1].get<float>()};
    }
  }
  return s;
}

}  // namespace

// A variable that is set but empty counts as unset. The last line uses the compile-time macro,
// which shares its name with the second environment variable.
std::filesystem::path SpriteAtlas::DefaultFolder() {
  if (const char* env = std::getenv("MURKWELL_SPRITES_DIR"); env && *env) return env;
  if (const char* env = std::getenv("MURKWELL_GENERATED_DIR"); env && *env) return std::filesystem::path(env) / "Sprites";
  return std::filesystem::path(MURKWELL_GENERATED_DIR) / "Sprites";
}

std::filesystem::path SpriteAtlas::CurrentFolder() {
  Atlas& a = TheAtlas();
  std::lock_guard lock(a.mutex);
  EnsureDefault(a);
  // Still empty when the default load found nothing or failed, so the answer is then the folder
  // that would have been read.
  return a.current.empty() ? DefaultFolder() : a.current;
}

bool SpriteAtlas::LoadFolder(const std::filesystem::path& folder) {
  Atlas& a = TheAtlas();
  std::lock_guard lock(a.mutex);
  // Set even if this load fails: once a folder has been asked for explicitly, a later lookup no
  // longer pulls in the default one.
  a.defaultTried = true;
  std::filesystem::path file = folder / "atlas.json";
  std::ifstream in(file);
  if (!in) {
    Log::Error("Sprite atlas " + file.string() + ": cannot be opened");
    return false;
  }
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception& e) {
    Log::Error("Sprite atlas " + file.string() + ": not valid JSON (" + e.what() + ")");
    return false;
  }
  if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
    Log::Error("Sprite atlas " + file.string() + ": expected an object with \"sprites\"");
    return false;
  }
  // Used for entries without their own "ppu".
  float ppu = doc.value("pixelsPerUnit", 100.0f);
  // Read everything first so a bad entry leaves the sprites already known untouched.
  std::vector<Sprite> read;
  for (auto& [name, entry] : doc["sprites"].items()) {
    try {
      if (!entry.is_object()) throw std::runtime_error("expected an object");
      read.push_back(ReadSprite(name, entry, folder, ppu));
    } catch (const std::exception& e) {
      Log::Error("Sprite atlas " + file.string() + ": sprites/" + name + ": " + e.what());
      return false;
    }
  }
  // Nothing below can reject an entry, so the table changes only after the whole file has passed.
  for (Sprite& s : read) {
    auto& slot = a.sprites[s.name];
    if (slot) {
      *slot = std::move(s);  // keep the address: renderers hold pointers
    } else {
      slot = std::make_unique<Sprite>(std::move(s));
    }
  }
  a.current = folder;
  return true;
}

// The pointer stays usable after the lock is released, since sprites are replaced in place and
// never freed by Clear.
const Sprite* SpriteAtlas::TryFind(std::string_view name) {
  if (name.empty()) return nullptr;
  Atlas& a = TheAtlas();
  std::lock_guard lock(a.mutex);
  EnsureDefault(a);
  auto it = a.sprites.find(name);
  return it == a.sprites.end() ? nullptr : it->second.get();
}

std::vector<const Sprite*> SpriteAtlas::FramesOf(std::string_view look) {
  std::vector<const Sprite*> frames;
  if (look.empty()) return frames;
  Atlas& a = TheAtlas();
  std::lock_guard lock(a.mutex);
  EnsureDefault(a);
  // The slash ends the look's name, so "Fish/Small" doesn't pick up "Fish/Smaller/A". With that
  // look, "Fish/Small/Move_1" is a frame, while "Fish/Small/Move/1" has a further slash and is
  // left out.
  const std::string prefix = std::string(look) + "/";
  for (auto it = a.sprites.lower_bound(prefix); it != a.sprites.end() && it->first.starts_with(prefix); ++it)
    if (it->first.find('/', prefix.size()) == std::string::npos) frames.push_back(it->second.get());
  return frames;
}

const Sprite* SpriteAtlas::Find(std::string_view name) {
  const Sprite* s = TryFind(name);
  if (!s && !name.empty()) {
    Atlas& a = TheAtlas();
    std::lock_guard lock(a.mutex);
    // insert reports true only for a name not yet in the set, which limits the warning to once per
    // name.
    if (a.warned.insert(std::string(name)).second)
      Log::Warning("Sprite '" + std::string(name) + "' is not in the atlas (" +
                   (CurrentFolder() / "atlas.json").string() + ")");
  }
  return s;
}

// Doesn't read the default folder. If that folder is first read by a later lookup, an entry of the
// same name there overwrites this sprite in place.
const Sprite& SpriteAtlas::Add(Sprite sprite) {
  Atlas& a = TheAtlas();
  std::lock_guard lock(a.mutex);
  auto& slot = a.sprites[sprite.name];
  if (slot) {
    *slot = std::move(sprite);
  } else {
    slot = std::make_unique<Sprite>(std::move(sprite));
  }
  return *slot;
}

void SpriteAtlas::Clear() {
  Atlas& a = TheAtlas();
  std::lock_guard lock(a.mutex);
  // Ownership moves to the forgotten list, so pointers held by renderers still lead to a live
  // Sprite with its old contents.
  for (auto& [name, sprite] : a.sprites) a.forgotten.push_back(std::move(sprite));
  a.sprites.clear();
  a.warned.clear();
  a.defaultTried = false;
  a.current.clear();
}

}  // namespace murkwell
