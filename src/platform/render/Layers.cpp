/*
 * Turns layer names into numbers under two separate schemes. Object layers are fixed in code,
 * while a sorting layer's number is its position in a list that Define replaces. Indices handed
 * out earlier don't follow such a change, so Define belongs before anything stores one.
 */
#include "platform/render/Layers.h"

#include <algorithm>
#include <set>

#include "platform/Log.h"

namespace murkwell {
namespace {

std::vector<std::string>& LayerList() {
  static std::vector<std::string> names{"Background", "Default", "Foreground", "UI"};
  return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  if (name == "Default") return kDefault;
  if (name == "UI") return kUI;
  if (name == "TransparentFX") return 1;
  if (name == "Ignore Raycast") return 2;
  if (name == "Water") return 4;
  return -1;
}

void SortingLayers::Define(std::vector<std::string> backToFront) { LayerList() = std::move(backToFront); }

const std::vector<std::string>& SortingLayers::Names() { return LayerList(); }

int SortingLayers::DefaultIndex() {
  const auto& names = LayerList();
  auto it = std::find(names.begin(), names.end(), "Default");
  return it == names.end() ? 0 : static_cast<int>(it - names.begin());
}

int SortingLayers::IndexOf(std::string_view name) {
  const auto& names = LayerList();
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<int>(it - names.begin());
  // insert reports true only for a name not seen before, which limits the warning to once per name
  // for the whole process. An empty name takes the default silently.
  static std::set<std::string, std::less<>> warned;
  if (!name.empty() && warned.insert(std::string(name)).second)
    Log::Warning("Sorting layer '" + std::string(name) + "' is not defined; drawn with Default");
  return DefaultIndex();
}

}  // namespace murkwell
