#pragma once
// Object trees from authored files: templates (one object) and scenes (a list of root objects).
//
// Reading happens in two steps that share one walk over the file:
//   Check  looks at everything (keys, component types, field values, references, the templates
//          used) without making any object or component; safe on a worker thread once
//          FieldSchemas::PrepareAll has run.
//   Build  makes the detached GameObject trees; on the main thread, inside a running engine.
// A file that passes Check builds without faults. Both throw DataError naming the file and the
// JSON path of the fault. The format is written down in assets/README.md.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/data/JsonFields.h"

namespace murkwell {

// One parsed file.
struct AssetDocument {
  std::string resource;  // the template path or scene name it was asked for by
  std::string display;   // how messages name the file (DisplayPath)
  nlohmann::json json;
};

// Reads and parses a file; DataError when it can't be read or isn't JSON.
std::shared_ptr<const AssetDocument> ReadAssetDocument(const std::filesystem::path& file, std::string resource);
// Parses the text of a file that messages name `display`; DataError when it isn't JSON or is
// nested too deep.
std::shared_ptr<const AssetDocument> ParseAssetDocument(const std::string& text, std::string display,
                                                        std::string resource);

// The template files one read uses, each read from disk once.
class TemplateDocuments {
 public:
  // The template at resource path `path` ("Prefaps/Shield"), i.e. templates/<path>.json. When it
  // is missing or refused, the DataError names `from` and `pointer`, where it was asked for.
  const AssetDocument& Get(const std::string& path, const AssetDocument& from, const std::string& pointer);

 private:
  std::map<std::string, std::shared_ptr<const AssetDocument>> documents_;
};

class ObjectFileReader {
 public:
  enum class Mode { Check, Build };
  ObjectFileReader(TemplateDocuments& templates, Mode mode) : templates_(templates), mode_(mode) {}

  // A scene file: {"objects": [ ... ]}. Check returns an empty list.
  std::vector<std::unique_ptr<GameObject>> ReadScene(const AssetDocument& scene);
  // A template file: one object. Check returns nullptr.
  std::unique_ptr<GameObject> ReadTemplate(const AssetDocument& file);

 private:
  // An object read so far: what it is made of, for references and overrides.
  struct Read {
    std::unique_ptr<GameObject> object;  // Build only
    std::vector<std::string> types;      // component type names, "Transform" first
    std::vector<nlohmann::json> fields;  // per component: the fields given so far (for AuthoredChecks)
    std::vector<std::string> sites;      // per component: where in this file they were last given
  };
  struct Target {
    GameObject* object;
    std::vector<std::string> types;
  };
  // The objects and references of one file (a template used inside a file is a scope of its own).
  struct Scope {
    const AssetDocument* doc;
    std::map<std::string, Target> ids;
    std::vector<PendingRef> refs;
  };

  Read ReadObject(const nlohmann::json& j, const std::string& pointer, Scope& scope, const std::string& defaultName);
  Read ReadTemplateRoot(const AssetDocument& file);
  void ReadComponents(const nlohmann::json& list, const std::string& pointer, Scope& scope, Read& read,
                      bool overriding, const std::string& templatePath);
  // The checks the object's component types ask for (AuthoredChecks.h).
  void RunAuthoredChecks(const Read& read, const Scope& scope);
  void ReadTransform(const nlohmann::json& j, const std::string& pointer, Scope& scope, GameObject* object);
  void Resolve(Scope& scope);
  [[noreturn]] void Fail(const Scope& scope, const std::string& pointer, const std::string& problem) const;
  bool building() const { return mode_ == Mode::Build; }

  TemplateDocuments& templates_;
  Mode mode_;
  std::vector<std::string> templateStack_;  // templates being read, to catch a template using itself
};

}  // namespace murkwell
