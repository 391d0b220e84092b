#pragma once
// Scenes read from assets/scenes/<Name>.json (the format is in assets/README.md).

#include <memory>
#include <string>

#include "platform/Engine.h"

namespace murkwell {

// Reads and checks a scene file and every template it uses. Only reads files: safe on the
// engine's loading thread. nullptr, after logging why, when the scene is missing or faulty.
std::shared_ptr<PreparedScene> ReadAssetScene(const std::string& name);

// True when assets/scenes/<name>.json is there (not read, so not checked either).
bool AssetSceneExists(const std::string& name);

// Makes `engine` load its scenes from the assets folder. Takes the field layout of every
// registered component first (on this, the main thread), so background reads make no components.
void InstallAssetScenes(Engine& engine);

}  // namespace murkwell
