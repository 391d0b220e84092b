#pragma once
// Where authored and generated resources live, and how a resource path becomes a file.
//
// Two roots are searched, in this order:
//   assets     the authored data (scenes, templates, data assets, recipes). Chosen by, first
//              match wins: SetAssetsDir(), the environment variable MURKWELL_ASSETS_DIR, the
//              source tree's assets/ folder (the MURKWELL_ASSETS_DIR compile definition).
//   generated  what the build tools made from the recipes (painted sprites, synthesised
//              sounds). Chosen by SetGeneratedDir(), then MURKWELL_GENERATED_DIR in the
//              environment, then the build tree's generated/ folder.
//
// A resource path is the game's own name for a resource, relative to a root: "Audios/SE_Button",
// "templates/Prefaps/Shield". It never leaves its root: absolute paths, ".." steps, backslashes
// and symlinks that point outside are refused.
//
// These functions may be called from any thread.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace murkwell {

std::filesystem::path AssetsDir();
std::filesystem::path GeneratedDir();
// An empty path clears the override. Relative paths are taken against the current folder.
void SetAssetsDir(std::filesystem::path folder);
void SetGeneratedDir(std::filesystem::path folder);
// Changes whenever either override changes; caches of loaded resources compare it.
std::uint64_t AssetRootsVersion();

// Why `path` can't be a resource path, or nothing when it can. Only the spelling is looked at.
std::optional<std::string> ResourcePathProblem(std::string_view path);

struct ResourceLookup {
  enum class Status { Found, Missing, Refused };
  Status status = Status::Missing;
  std::filesystem::path file;  // when Found
  std::string reason;          // when Refused: what is wrong with the path
  bool found() const { return status == Status::Found; }
};

// Looks for `path` followed by each extension in turn ("" or no extensions: the path as it is),
// first in the assets root, then in the generated root.
ResourceLookup LookUpResource(std::string_view path, std::initializer_list<std::string_view> extensions = {});

// The file for a resource, or nothing when there is none. A refused path is logged as an error.
std::optional<std::filesystem::path> ResolveResource(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions = {});

// How messages name a file: relative to the folder holding its root ("assets/scenes/Game_1.json"),
// or the path as given when it is under neither root.
std::string DisplayPath(const std::filesystem::path& file);

}  // namespace murkwell
