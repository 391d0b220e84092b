#pragma once
// --check-assets: reads every scene, template, data asset and sprite and sound recipe of the
// assets folder in use, follows what they refer to (templates, resource paths, sprite names,
// sounds), and lists every fault it finds, each with its file and JSON path.
//
// A file's shape (keys, component types, field values) goes through the loader's own check, which
// stops at a fault; the faulty key is taken out and the rest checked again, so the faults of a
// file are listed one after another (up to the first one inside a list element, after which the
// paths of the elements that follow would no longer be theirs). The references are all followed
// whatever that check found, so every missing template, resource, sprite or sound is listed.
// Sprite names and animator looks are looked up in the painted atlas and animations (the
// generated folder), so the sprites must have been painted.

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
