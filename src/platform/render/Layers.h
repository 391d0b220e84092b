#pragma once
// Object layers decide which cameras draw a thing (a camera's culling mask holds one bit per
// layer); sorting layers decide the back-to-front order inside one camera.
//
// Layer 0 is "Default" and layer 5 is "UI": the UI camera sees only the UI layer and the world
// camera everything else, so a widget goes into UI space by having its object on layer 5.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace murkwell {

namespace Layers {
constexpr int kDefault = 0;
constexpr int kUI = 5;
constexpr std::int32_t kEverything = -1;
constexpr std::int32_t Mask(int layer) { return static_cast<std::int32_t>(1u << (layer & 31)); }
// "Default" -> 0, "UI" -> 5, -1 for a name no layer has.
int NameToLayer(std::string_view name);
}  // namespace Layers

// The sorting layers, back to front. Things on a later layer are drawn over things on an earlier
// one whatever their order. The list starts as Background, Default, Foreground, UI; the game may
// replace it once at start-up.
class SortingLayers {
 public:
  static void Define(std::vector<std::string> backToFront);
  static const std::vector<std::string>& Names();
  // The position of `name` in the list. An unknown name is drawn with "Default" (or the first
  // layer when there is no Default) and logged once.
  static int IndexOf(std::string_view name);
  static int DefaultIndex();
};

}  // namespace murkwell
