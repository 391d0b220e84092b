/*
 * Loads scenes in two stages. ReadAssetScene finds and parses the file and runs the object reader
 * over it in Check mode; the AssetScene it returns runs the same reader in Build mode to make the
 * game objects. A DataError in either stage is logged and becomes nullptr or an empty scene.
 * InstallAssetScenes gives the engine the reading function and the existence test as its scene
 * source.
 */
#include "platform/data/AssetScenes.h"

#include "platform/Log.h"
#include "platform/data/AssetPaths.h"
#include "platform/data/DataError.h"
#include "platform/data/FieldSchema.h"
#include "platform/data/ObjectFiles.h"

namespace murkwell {
namespace {

constexpr const char* kScenesFolder = "scenes/";
constexpr const char* kExtension = ".json";

// A scene file that passed its check, with the templates it uses, ready to build.
class AssetScene final : public PreparedScene {
 public:
  AssetScene(std::shared_ptr<const AssetDocument> scene, TemplateDocuments templates)
      : scene_(std::move(scene)), templates_(std::move(templates)) {}

  std::vector<std::unique_ptr<GameObject>> Build() override {
    try {
      return ObjectFileReader(templates_, ObjectFileReader::Mode::Build).ReadScene(*scene_);
    } catch (const DataError& e) {
      // The check passed, so this is a fault in the reader itself; say so loudly.
      Log::Error(std::string("Scene built empty: ") + e.what());
      return {};
    }
  }

 private:
  std::shared_ptr<const AssetDocument> scene_;
  TemplateDocuments templates_;
};

}  // namespace

std::shared_ptr<PreparedScene> ReadAssetScene(const std::string& name) {
  ResourceLookup lookup = LookUpResource(kScenesFolder + name, {kExtension});
  // Has to come before the found() test, which is false for a refused path as well and would
  // report it as not found.
  if (lookup.status == ResourceLookup::Status::Refused) {
    Log::Error("Scene \"" + name + "\" refused: " + lookup.reason);
    return nullptr;
  }
  if (!lookup.found()) {
    Log::Error("Scene \"" + name + "\" not found (" + kScenesFolder + name + kExtension + " in " +
               DisplayPath(AssetsDir()) + ")");
    return nullptr;
  }
  try {
    auto scene = ReadAssetDocument(lookup.file, name);
    TemplateDocuments templates;
    ObjectFileReader(templates, ObjectFileReader::Mode::Check).ReadScene(*scene);
    // The checked document itself is handed on, so Build doesn't parse the scene file again and a
    // later edit on disk can't change what was checked.
    return std::make_shared<AssetScene>(std::move(scene), std::move(templates));
  } catch (const DataError& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

// A refused name gives a plain false here, with no log entry.
bool AssetSceneExists(const std::string& name) {
  return LookUpResource(kScenesFolder + name, {kExtension}).found();
}

void InstallAssetScenes(Engine& engine) {
  FieldSchemas::PrepareAll();
  engine.SetSceneSource(ReadAssetScene, AssetSceneExists);
}

}  // namespace murkwell
