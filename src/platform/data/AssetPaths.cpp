/*
 * Turns resource names into files under two configurable roots. The setters store absolute
 * overrides and raise a version number under one mutex; the getters take the same mutex and fall
 * back to the environment, then to the built-in folder. LookUpResource checks the spelling first,
 * then tries the roots and suffixes on disk and confirms where a hit really lies; ResolveResource
 * reduces that to a path or nothing. The mutex is not recursive and the getters lock it
 * themselves, so it must not be held when calling them.
 */
#include "platform/data/AssetPaths.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/Log.h"

namespace murkwell {
namespace fs = std::filesystem;
namespace {

struct Roots {
  std::mutex mutex;
  fs::path assetsOverride;
  fs::path generatedOverride;
  std::uint64_t version = 1;
};

Roots& State() {
  // Built on first use, which the language makes thread-safe, so calls during another file's
  // static initialisation work too.
  static Roots roots;
  return roots;
}

fs::path Choose(const fs::path& override, const char* envName, const char* builtIn) {
  if (!override.empty()) return override;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv(envName); env && *env) return fs::path(env);
  return fs::path(builtIn);
}

fs::path Absolute(fs::path folder) {
  // Empty has to stay empty: Choose reads it as "no override".
  if (folder.empty()) return folder;
  std::error_code ec;
  fs::path abs = fs::absolute(folder, ec);
  return ec ? folder : abs.lexically_normal();
}

// True when `inner` is `outer` or lies below it (both already canonical).
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  // Compares whole path elements, not characters, so /data/assets2 is not within /data/assets.
  auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  // A trailing separator on the root shows up as an empty last element.
  return o == outer.end() || (std::next(o) == outer.end() && o->empty());
}

}  // namespace

fs::path AssetsDir() {
  std::lock_guard lock(State().mutex);
  return Choose(State().assetsOverride, "MURKWELL_ASSETS_DIR", MURKWELL_ASSETS_DIR);
}

fs::path GeneratedDir() {
  std::lock_guard lock(State().mutex);
  return Choose(State().generatedOverride, "MURKWELL_GENERATED_DIR", MURKWELL_GENERATED_DIR);
}

void SetAssetsDir(fs::path folder) {
  // Made absolute when set, so a later change of the current folder doesn't move the root.
  fs::path abs = Absolute(std::move(folder));
  std::lock_guard lock(State().mutex);
  State().assetsOverride = std::move(abs);
  ++State().version;
}

void SetGeneratedDir(fs::path folder) {
  fs::path abs = Absolute(std::move(folder));
  std::lock_guard lock(State().mutex);
  State().generatedOverride = std::move(abs);
  ++State().version;
}

std::uint64_t AssetRootsVersion() {
  std::lock_guard lock(State().mutex);
  return State().version;
}

std::optional<std::string> ResourcePathProblem(std::string_view path) {
  if (path.empty()) return "the path is empty";
  if (path.find('\\') != std::string_view::npos) return "resource paths use '/', not '\\'";
  if (path.front() == '/' || fs::path(path).has_root_name() || fs::path(path).is_absolute())
    return "an absolute path is not a resource path";
  std::size_t start = 0;
  // The <= catches a trailing '/': for "a/" the second round starts at 2, the path's size, finds
  // an empty step and refuses it. With < the loop would end before seeing it.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view step = path.substr(start, end - start);
    if (step == "..") return "\"..\" would leave the assets folder";
    if (step.empty() || step == ".") return "the path has an empty or \".\" step";
    start = end + 1;
  }
  return std::nullopt;
}

ResourceLookup LookUpResource(std::string_view path, std::initializer_list<std::string_view> extensions) {
  ResourceLookup result;
  if (auto problem = ResourcePathProblem(path)) {
    result.status = ResourceLookup::Status::Refused;
    result.reason = *problem;
    return result;
  }
  std::vector<std::string_view> suffixes(extensions);
  if (suffixes.empty()) suffixes.push_back("");
  for (const fs::path& root : {AssetsDir(), GeneratedDir()}) {
    if (root.empty()) continue;
    for (std::string_view suffix : suffixes) {
      fs::path candidate = root / (std::string(path) + std::string(suffix));
      std::error_code ec;
      // A missing file, a folder and a failed query are treated alike: the next candidate is
      // tried.
      if (!fs::is_regular_file(candidate, ec)) continue;
      // The spelling is clean, but a symlink on the way may still lead elsewhere.
      fs::path real = fs::canonical(candidate, ec);
      // The root is made canonical too, since it may itself be reached through a link; its plain
      // spelling would then not match the file's real path. A failure here refuses the resource,
      // and a refusal ends the search instead of moving on to the next root.
      fs::path realRoot = ec ? fs::path() : fs::canonical(root, ec);
      if (ec || !IsWithin(real, realRoot)) {
        result.status = ResourceLookup::Status::Refused;
        result.file = candidate;
        result.reason = "\"" + std::string(path) + "\" leads outside " + DisplayPath(root) + " (through a link)";
        return result;
      }
      result.status = ResourceLookup::Status::Found;
      result.file = candidate;
      return result;
    }
  }
  return result;
}

std::optional<fs::path> ResolveResource(std::string_view path, std::initializer_list<std::string_view> extensions) {
  ResourceLookup lookup = LookUpResource(path, extensions);
  if (lookup.status == ResourceLookup::Status::Refused) {
    Log::Error("Resource \"" + std::string(path) + "\" refused: " + lookup.reason);
    return std::nullopt;
  }
  if (!lookup.found()) return std::nullopt;
  return lookup.file;
}

std::string DisplayPath(const fs::path& file) {
  // From here on only the spelling counts: the file need not exist, and links are not followed.
  fs::path abs = Absolute(file);
  for (const fs::path& root : {AssetsDir(), GeneratedDir()}) {
    fs::path r = Absolute(root);
    if (r.empty()) continue;
    if (r.filename().empty()) r = r.parent_path();  // "…/assets/" names the same folder
    if (IsWithin(abs, r)) return (r.filename() / abs.lexically_relative(r)).generic_string();
  }
  return file.generic_string();
}

}  // namespace murkwell
