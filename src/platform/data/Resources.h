#pragma once
// Loading templates and data assets by resource path.
//
//   Resources::Load("Prefaps/Shield")        assets/templates/Prefaps/Shield.json, as a detached
//                                            GameObject tree to Instantiate copies of
//   Resources::LoadDataAsset("Data/HubData") assets/data/Data/HubData.json, as parsed JSON
//
// Both look in the assets root, then the generated root (see AssetPaths.h). Each path is read
// once per process and kept: later calls return the same object. A missing resource gives
// nullptr with one warning; a refused path or a faulty file gives nullptr with one error naming
// the file and the JSON path of the fault. Nothing is retried until Clear().
//
// The cache is process-wide (templates are detached, so they belong to no engine). Clear() drops
// everything and is for tests; it also happens by itself when an asset root is changed. Pointers
// handed out before a clear are dangling after it. Main thread only; building a template needs a
// running engine.

#include <string_view>

#include <nlohmann/json.hpp>

namespace murkwell {

class GameObject;

class Resources {
 public:
  static GameObject* Load(std::string_view path);
  static const nlohmann::json* LoadDataAsset(std::string_view path);
  static void Clear();
};

}  // namespace murkwell
