/*
 * Serves templates and data assets by resource path from one process-wide cache that owns what it
 * hands out. Load and LoadDataAsset run the same steps: lock, drop entries left from earlier asset
 * roots, search the map, and on a miss locate and read the file and store the result, null
 * included. A DataError stops here as a log line and a null result.
 */
#include "platform/data/Resources.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/data/AssetPaths.h"
#include "platform/data/DataError.h"
#include "platform/data/ObjectFiles.h"

namespace murkwell {
namespace {

constexpr const char* kTemplatesFolder = "templates/";
constexpr const char* kDataFolder = "data/";
constexpr const char* kExtension = ".json";

struct Cache {
  // Recursive because BuildTemplate runs with the lock held: a nested Load on the same thread
  // would deadlock on a plain mutex.
  std::recursive_mutex mutex;
  std::uint64_t rootsVersion = 0;
  // A null entry remembers a resource that couldn't be loaded, so it is reported once.
  std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates;
  // std::less<> lets find() take the string_view directly, without making a std::string for each
  // lookup.
  std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> data;
};

Cache& State() {
  static Cache cache;
  return cache;
}

// Drops what was loaded from roots that are no longer in use.
void Refresh(Cache& cache) {
  // Null entries are dropped too, so a path missing under the old roots is looked up again under
  // the new ones.
  std::uint64_t version = AssetRootsVersion();
  if (cache.rootsVersion == version) return;
  cache.templates.clear();
  cache.data.clear();
  cache.rootsVersion = version;
}

// The file for a resource, or nothing (reported) when there is none or it is refused.
std::optional<std::filesystem::path> Locate(const char* kind, const char* folder, std::string_view path) {
  ResourceLookup lookup = LookUpResource(std::string(folder) + std::string(path), {kExtension});
  if (lookup.status == ResourceLookup::Status::Refused) {
    Log::Error(std::string(kind) + " \"" + std::string(path) + "\" refused: " + lookup.reason);
    return std::nullopt;
  }
  if (!lookup.found()) {
    Log::Warning(std::string(kind) + " \"" + std::string(path) + "\" not found (" + folder + std::string(path) +
                 kExtension + " in " + DisplayPath(AssetsDir()) + " or " + DisplayPath(GeneratedDir()) + ")");
    return std::nullopt;
  }
  return lookup.file;
}

// Load keeps a null from here like any other result, so a template must first be asked for while
// an engine is running.
std::unique_ptr<GameObject> BuildTemplate(std::string_view path) {
  auto file = Locate("Template", kTemplatesFolder, path);
  if (!file) return nullptr;
  if (!Engine::HasCurrent()) {
    Log::Error("Template \"" + std::string(path) + "\" can only be built inside a running engine");
    return nullptr;
  }
  try {
    auto doc = ReadAssetDocument(*file, std::string(path));
    // Holds the nested template files for this one build; the reader keeps a reference to it, so
    // it has to be declared first.
    TemplateDocuments templates;
    return ObjectFileReader(templates, ObjectFileReader::Mode::Build).ReadTemplate(*doc);
  } catch (const DataError& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

std::unique_ptr<nlohmann::json> ReadData(std::string_view path) {
  auto file = Locate("Data asset", kDataFolder, path);
  if (!file) return nullptr;
  try {
    auto doc = ReadAssetDocument(*file, std::string(path));
    // The document is shared and const, so the cache takes its own copy of the JSON.
    return std::make_unique<nlohmann::json>(doc->json);
  } catch (const DataError& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

}  // namespace

GameObject* Resources::Load(std::string_view path) {
  if (path.empty()) return nullptr;
  Cache& cache = State();
  std::lock_guard lock(cache.mutex);
  Refresh(cache);
  if (auto it = cache.templates.find(path); it != cache.templates.end()) return it->second.get();
  auto built = BuildTemplate(path);
  // Taken before the move; moving the unique_ptr leaves the object at the same address.
  GameObject* out = built.get();
  cache.templates.emplace(std::string(path), std::move(built));
  return out;
}

const nlohmann::json* Resources::LoadDataAsset(std::string_view path) {
  if (path.empty()) return nullptr;
  Cache& cache = State();
  std::lock_guard lock(cache.mutex);
  Refresh(cache);
  if (auto it = cache.data.find(path); it != cache.data.end()) return it->second.get();
  auto read = ReadData(path);
  const nlohmann::json* out = read.get();
  cache.data.emplace(std::string(path), std::move(read));
  return out;
}

// rootsVersion stays as it is, since empty maps are right for any version.
void Resources::Clear() {
  Cache& cache = State();
  std::lock_guard lock(cache.mutex);
  cache.templates.clear();
  cache.data.clear();
}

}  // namespace murkwell
