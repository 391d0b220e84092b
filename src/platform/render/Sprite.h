#pragma once
// Sprites: named rectangles of a sheet with a pivot and a pixels-per-unit scale, looked up by name
// ("Fish/Herring/Small", "Fish/Herring/Small/Move_01_2").
//
// The painter writes <folder>/atlas.json beside its sheets:
//   {"pixelsPerUnit": 100,
//    "sprites": {"Fish/Herring/Small": {"sheet": "Fish.png", "x": 0, "y": 0, "w": 84, "h": 40,
//                                       "pivot": [0.5, 0.5], "ppu": 100,
//                                       "border": [l, b, r, t], "anchors": {"Mouth": [0.3, 0]}}}}
// x, y are pixels from the sheet's top-left corner; the pivot is 0..1 from the sprite's lower-left
// corner; border (pixels) marks the stretchable middle of a sliced sprite; anchors are points in
// world units from the pivot; drawn ([w, h], when given) is the size of the picture as drawn when
// it was painted into fewer pixels on the sheet: ppu, border and the size in the world go by it.
//
// The default folder is $MURKWELL_SPRITES_DIR, else $MURKWELL_GENERATED_DIR/Sprites, else the
// painter's output in the build tree (<build>/generated/Sprites). It is read on the first lookup.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace murkwell {

struct Sprite {
  std::string name;
  const Texture* texture = nullptr;  // the sheet; nullptr for a sprite with no pixels (tests)
  int x = 0, y = 0, width = 0, height = 0;  // pixels on the sheet, from its top-left corner
  Vector2 pivot{0.5f, 0.5f};                // 0..1 from the lower-left corner
  float pixelsPerUnit = 100;                // pixels of the picture as drawn per world unit
  int drawnWidth = 0, drawnHeight = 0;      // the picture as drawn, when painted into fewer pixels
  float border[4] = {0, 0, 0, 0};           // left, bottom, right, top, in pixels
  std::map<std::string, Vector2, std::less<>> anchors;  // world units from the pivot

  // Size in pixels as drawn (border and pixel-perfect UI use these), and in world units.
  float drawnW() const { return static_cast<float>(drawnWidth > 0 ? drawnWidth : width); }
  float drawnH() const { return static_cast<float>(drawnHeight > 0 ? drawnHeight : height); }
  Vector2 size() const { return {drawnW() / pixelsPerUnit, drawnH() / pixelsPerUnit}; }
  // The sprite's rectangle in its own units, with the pivot at the origin.
  Rect localRect() const { return Rect::AroundPivot(size(), pivot); }
  bool hasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

class SpriteAtlas {
 public:
  // The sprite called `name`. nullptr for an unknown name (logged once per name).
  static const Sprite* Find(std::string_view name);
  // Like Find, without the log line.
  static const Sprite* TryFind(std::string_view name);
  // The frames of the look called `look`: the sprites named "<look>/<frame>" (nothing deeper),
  // in name order.
  static std::vector<const Sprite*> FramesOf(std::string_view look);
  // Reads <folder>/atlas.json and adds its sprites (a later folder's sprite wins on a clash).
  // False, with an error naming the file and the faulty entry, when it can't be read; sprites
  // read before stay.
  static bool LoadFolder(const std::filesystem::path& folder);
  // Adds (or replaces) a sprite made in code, for tests and tools. The reference stays valid.
  static const Sprite& Add(Sprite sprite);
  // Forgets every sprite; the next lookup reads the default folder again.
  static void Clear();
  static std::filesystem::path DefaultFolder();
  // The folder the animations index (animations.json) is read from: the last folder loaded.
  static std::filesystem::path CurrentFolder();
};

}  // namespace murkwell
