// Packing painted frames into sheets and writing the sheets and the two indexes.
#pragma once

#include <cairo.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Recipe.h"

namespace murkwell::paint {

struct Sprite {
  std::string name;
  std::string sheet;  // sheet stem from the recipe; the page file may add "_2", "_3", ...
  double ppu = 100;     // px of the drawing per world unit
  int drawnW = 0, drawnH = 0;  // the box in px of the drawing; w, h are fewer below full density
  cairo_surface_t* image = nullptr;  // owned
  int w = 0, h = 0;
  double pivotX = 0.5, pivotY = 0.5;  // 0..1 from the bottom-left
  bool hasBorder = false;
  double border[4] = {0, 0, 0, 0};
  bool tilesSideways = false;  // the page repeats its edge columns beside it (FrameInfo)
  std::vector<std::pair<std::string, std::array<double, 2>>> anchors;  // world units from the pivot, y up
  // Placement, filled by Pack.
  std::string file;
  int x = 0, y = 0;
};

struct AnimationEntry {
  std::string look;
  StateDef state;
  std::vector<std::string> frames;
};

struct Page {
  std::string file;
  int w = 0, h = 0;
  std::vector<size_t> sprites;
};

constexpr int kMaxSheetSide = 4096;
constexpr int kPadding = 2;
static_assert(kPadding >= 2, "a tiling sprite needs a free column on each side");

// Places every sprite on pages of at most 4096 x 4096 px. Throws RecipeError when one sprite is too big.
std::vector<Page> Pack(std::vector<Sprite>& sprites);

// Writes the pages and atlas.json / animations.json into dir. Files are written beside their final
// names and renamed at the end, so a failed run leaves the previous output as it was.
void WriteOutput(const std::filesystem::path& dir, const std::vector<Sprite>& sprites, const std::vector<Page>& pages,
                 const std::vector<AnimationEntry>& animations);

nlohmann::json AtlasJson(const std::vector<Sprite>& sprites);
nlohmann::json AnimationsJson(const std::vector<AnimationEntry>& animations);

}  // namespace murkwell::paint
