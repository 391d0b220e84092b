// Recipes: the JSON files under assets/sprites that describe every look the painter makes.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "Expr.h"

namespace murkwell::paint {

using nlohmann::json;

// Any fault in a recipe. The message names the file and the place inside it.
class RecipeError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
  Color Lighter(double f) const;  // towards white by f (0..1)
  Color Darker(double f) const;   // towards black by f (0..1)
  Color WithAlpha(double alpha) const { return {r, g, b, alpha}; }
  static Color Mix(const Color& a, const Color& b, double f);
};

// "#rgb", "#rrggbb" or "#rrggbbaa". Returns false when the text is not a colour.
bool ParseColor(const std::string& text, Color& out);

// One animation state of a look: how many frames, how fast, and the pose variables per frame.
struct StateDef {
  std::string name;
  int frames = 1;
  double fps = 10;
  bool loop = true;
  std::string next;  // state to fall back to when a one-shot ends
  std::string same;  // another state of the look whose frames this one reuses
  json vars = json::object();
  std::string where;  // for messages
  json given = json::object();  // the keys the recipe wrote, so a reused state can take the rest
};

struct LookDef {
  std::string name;     // sprite path, e.g. "Fish/Herring/Small"
  std::string sheet;    // sheet file stem
  std::string painter;  // "fish", "shapes" or "backdrop"
  double ppu = 100;     // drawing px per world unit (UI looks use 1)
  // Sheet px painted per drawing px: below 1 the look is painted smaller than it is drawn (the
  // density it is shown at on screen) and its ppu in the atlas shrinks with it.
  double density = 1;
  json params = json::object();
  json defs = json::object();  // reusable shapes visible to this look
  std::vector<StateDef> states;  // empty: one still sprite named after the look
  bool hasPivot = false;
  double pivot[2] = {0.5, 0.5};  // explicit pivot, 0..1 from the bottom-left
  bool hasBorder = false;
  double border[4] = {0, 0, 0, 0};  // nine-slice insets in px: left, bottom, right, top
  double margin = 2;                // transparent px kept around the ink
  std::string where;                // "fish/herring.json, look \"Fish/Herring/Small\""
};

// Read-only view of a part of the parameters, evaluated against a frame's variables.
// Every accessor reports a fault with the file, the look and the dotted path of the key.
class Params {
public:
  Params(const json* j, std::string where, std::string path, const Scope* scope);

  bool Has(const std::string& key) const;
  bool IsObject() const { return j_ && j_->is_object(); }
  bool IsArray() const { return j_ && j_->is_array(); }
  size_t Size() const { return j_ && (j_->is_array() || j_->is_object()) ? j_->size() : 0; }
  const json& Raw() const;
  const Scope& Vars() const { return *scope_; }

  double Num(const std::string& key, double def) const;
  double Num(size_t index) const;
  double AsNum() const;
  bool Bool(const std::string& key, bool def) const;
  std::string Str(const std::string& key, const std::string& def) const;
  Color Col(const std::string& key, const Color& def) const;
  Color AsCol() const;
  bool HasCol(const std::string& key) const;

  Params Sub(const std::string& key) const;  // missing key: an empty view
  Params At(size_t index) const;
  Params WithScope(const Scope* scope) const { return Params(j_, where_, path_, scope); }
  std::string Path() const { return path_; }
  std::string Where() const { return where_; }

  [[noreturn]] void Fail(const std::string& key, const std::string& why) const;

private:
  std::string Join(const std::string& key) const;
  double Evaluate(const json& v, const std::string& path) const;

  const json* j_;
  std::string where_;
  std::string path_;
  const Scope* scope_;
};

// Loads every recipe under root (recursively, *.json). Files whose names start with '_'
// are shared libraries: "_states.json" holds named state sets, "_defs.json" shared shapes.
std::vector<LookDef> LoadRecipes(const std::filesystem::path& root);

// Fills scope with the built-in frame variables ($i, $n, $t) and the state's variables.
void FillFrameScope(const StateDef& state, int frame, Scope& scope);

}  // namespace murkwell::paint
