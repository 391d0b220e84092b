#pragma once
// --check-assets: reads every scene, template, data asset and sprite and sound recipe of the
// assets folder in use, follows what they refer to (templates, resource paths, sprite names,
// sounds), and lists every fault it finds, each with its file and JSON path.
//
// Per file the loader's own check reports the first fault of the file's shape (a key, a type, a
// value); the references are all followed whatever that check found, so every missing template,
// resource, sprite or sound of a file is listed. Sprite names are looked up in the painted atlas
// (the generated folder), so the sprites must have been painted.

#include <string>
#include <vector>

namespace murkwell {

struct AssetFault {
  std::string file;     // as messages name it: "assets/scenes/Game_1.json"
  std::string pointer;  // JSON pointer inside it; "" for the whole file
  std::string problem;
};

std::vector<AssetFault> CheckAssets();
// "file: /pointer: problem"
std::string FormatFault(const AssetFault& fault);

}  // namespace murkwell
