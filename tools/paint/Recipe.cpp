/*
 * Turns a tree of JSON recipes into LookDef records, then reads numbers, texts and colours out of
 * them for one frame at a time. LoadRecipes comes first: it gathers the shared state sets and
 * shapes, then layers file and look settings into each look. Expressions stay raw JSON until a
 * Params accessor or FillFrameScope evaluates them against a Scope, so FillFrameScope has to run
 * before a view that names frame variables is read. The views hold plain pointers to the JSON and
 * the Scope, and both must outlive them.
 */
#include "Recipe.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace murkwell::paint {

namespace fs = std::filesystem;

// --- colours -------------------------------------------------------------------

Color Color::Lighter(double f) const { return Mix(*this, {1, 1, 1, a}, f); }
Color Color::Darker(double f) const { return Mix(*this, {0, 0, 0, a}, f); }
Color Color::Mix(const Color& x, const Color& y, double f) {
  return {x.r + (y.r - x.r) * f, x.g + (y.g - x.g) * f, x.b + (y.b - x.b) * f, x.a + (y.a - x.a) * f};
}

// Writes out only on success. The digits are checked up front because std::stoi would throw on
// "zz" and quietly read "1g" as 1.
bool ParseColor(const std::string& text, Color& out) {
  if (text.size() < 2 || text[0] != '#') return false;
  std::string hex = text.substr(1);
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
  if (hex.size() != 6 && hex.size() != 8) return false;
  auto byte = [&](size_t i) { return std::stoi(hex.substr(i, 2), nullptr, 16) / 255.0; };
  out = {byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0};
  return true;
}

// --- parameter views -----------------------------------------------------------

Params::Params(const json* j, std::string where, std::string path, const Scope* scope)
    : j_(j), where_(std::move(where)), path_(std::move(path)), scope_(scope) {}

std::string Params::Join(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

void Params::Fail(const std::string& key, const std::string& why) const {
  std::string at = key.empty() ? path_ : Join(key);
  throw RecipeError(where_ + ": " + (at.empty() ? "" : at + ": ") + why);
}

const json& Params::Raw() const {
  static const json kNull;
  return j_ ? *j_ : kNull;
}

// Also true for a key that holds null, so the accessors report such a key as a fault instead of
// using the default.
bool Params::Has(const std::string& key) const { return j_ && j_->is_object() && j_->contains(key); }

// Strings are parsed and evaluated on each call, so one recipe value can give a different number
// in every frame's scope.
double Params::Evaluate(const json& v, const std::string& path) const {
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_string()) {
    try {
      return Expr::Parse(v.get<std::string>()).Eval(*scope_);
    } catch (const ExprError& e) {
      throw RecipeError(where_ + ": " + path + ": " + e.what());
    }
  }
  throw RecipeError(where_ + ": " + path + ": expected a number or an expression, got " + v.dump());
}

double Params::Num(const std::string& key, double def) const {
  if (!Has(key)) return def;
  return Evaluate((*j_)[key], Join(key));
}

// Has no default: a missing entry is a fault, even on an empty view, so callers can write
// Sub("at").Num(0) without checking first.
double Params::Num(size_t index) const {
  if (!IsArray() || index >= j_->size())
    Fail("", "expected at least " + std::to_string(index + 1) + " numbers in " + Raw().dump());
  return Evaluate((*j_)[index], path_ + "[" + std::to_string(index) + "]");
}

double Params::AsNum() const {
  if (!j_) Fail("", "missing number");
  return Evaluate(*j_, path_);
}

// Anything but a JSON boolean goes through Num, so a number or an expression is true when it is
// not 0.
bool Params::Bool(const std::string& key, bool def) const {
  if (!Has(key)) return def;
  const json& v = (*j_)[key];
  if (v.is_boolean()) return v.get<bool>();
  return Num(key, 0) != 0;
}

std::string Params::Str(const std::string& key, const std::string& def) const {
  if (!Has(key)) return def;
  const json& v = (*j_)[key];
  if (!v.is_string()) Fail(key, "expected text, got " + v.dump());
  std::string s = v.get<std::string>();
  // Only a whole text of the form "$name" is looked up. When the scope has no such text, the
  // string is returned as written, "$" included.
  if (s.size() > 1 && s[0] == '$') {
    if (const std::string* t = scope_->FindText(s.substr(1))) return *t;
  }
  return s;
}

static bool ColourFrom(const json& v, const Scope& scope, Color& out) {
  if (!v.is_string()) return false;
  std::string s = v.get<std::string>();
  // "$name" names a colour argument; "$name@0.5" the same colour at half opacity.
  if (s.size() > 1 && s[0] == '$') {
    std::string name = s.substr(1);
    double alpha = -1;
    if (auto at = name.find('@'); at != std::string::npos) {
      alpha = std::atof(name.c_str() + at + 1);
      name = name.substr(0, at);
    }
    const std::string* t = scope.FindText(name);
    if (!t || !ParseColor(*t, out)) return false;
    // Scales the colour's own alpha instead of replacing it: "#ff000080" with "@0.5" ends near
    // 0.25.
    if (alpha >= 0) out.a *= alpha;
    return true;
  }
  return ParseColor(s, out);
}

Color Params::Col(const std::string& key, const Color& def) const {
  if (!Has(key)) return def;
  Color c;
  if (!ColourFrom((*j_)[key], *scope_, c))
    Fail(key, "expected a colour (\"#rrggbb\", \"#rrggbbaa\" or \"$name\"), got " + (*j_)[key].dump());
  return c;
}

Color Params::AsCol() const {
  Color c;
  if (!j_ || !ColourFrom(*j_, *scope_, c)) Fail("", "expected a colour, got " + Raw().dump());
  return c;
}

bool Params::HasCol(const std::string& key) const { return Has(key) && (*j_)[key].is_string(); }

Params Params::Sub(const std::string& key) const {
  if (!Has(key)) return Params(nullptr, where_, Join(key), scope_);
  return Params(&(*j_)[key], where_, Join(key), scope_);
}

Params Params::At(size_t index) const {
  if (!IsArray() || index >= j_->size()) Fail("", "no entry " + std::to_string(index));
  return Params(&(*j_)[index], where_, path_ + "[" + std::to_string(index) + "]", scope_);
}

// --- frame variables -------------------------------------------------------------

namespace {

// Blends between evenly spaced keys. A loop also blends the last key back into the first: keys [0,
// 10] over 4 frames give 0, 5, 10, 5. A one-shot puts the last key on the last frame: keys [0, 10,
// 20] over 5 frames give 0, 5, 10, 15, 20.
double KeyframeValue(const json& keys, const StateDef& state, int frame, const std::string& name) {
  size_t count = keys.size();
  if (count == 0) throw RecipeError(state.where + ": vars." + name + ": empty key list");
  auto key = [&](size_t i) {
    if (!keys[i].is_number())
      throw RecipeError(state.where + ": vars." + name + "[" + std::to_string(i) + "]: expected a number");
    return keys[i].get<double>();
  };
  if (count == 1) return key(0);
  double pos;
  if (state.loop) {
    pos = static_cast<double>(frame) * static_cast<double>(count) / state.frames;
  } else {
    pos = state.frames > 1 ? static_cast<double>(frame) * (count - 1) / (state.frames - 1) : 0;
  }
  // The modulo wraps a frame past the end of a loop back to its start. In a one-shot, hi stops at
  // the last key, which then blends with itself.
  size_t lo = static_cast<size_t>(std::floor(pos)) % count;
  size_t hi = state.loop ? (lo + 1) % count : std::min(lo + 1, count - 1);
  double f = pos - std::floor(pos);
  return key(lo) + (key(hi) - key(lo)) * f;
}

}  // namespace

void FillFrameScope(const StateDef& state, int frame, Scope& scope) {
  double n = state.frames;
  scope.Set("i", frame);
  scope.Set("n", n);
  // A loop leaves out 1, because frame 0 follows and would repeat that pose: 4 frames give 0,
  // 0.25, 0.5, 0.75. A one-shot ends on 1. A single frame gets 0, which avoids dividing by n - 1 =
  // 0.
  scope.Set("t", state.loop ? frame / n : (state.frames > 1 ? frame / (n - 1) : 0.0));
  // nlohmann::json walks an object in sorted key order, not in the order written. An expression in
  // "bob" can therefore use this state's "amp", but "amp" runs before this state's "bob" is set.
  for (auto it = state.vars.begin(); it != state.vars.end(); ++it) {
    const json& v = it.value();
    double value = 0;
    if (v.is_number()) {
      value = v.get<double>();
    } else if (v.is_array()) {
      value = KeyframeValue(v, state, frame, it.key());
    } else if (v.is_string()) {
      try {
        value = Expr::Parse(v.get<std::string>()).Eval(scope);
      } catch (const ExprError& e) {
        throw RecipeError(state.where + ": vars." + it.key() + ": " + e.what());
      }
    } else {
      throw RecipeError(state.where + ": vars." + it.key() + ": expected a number, a key list or an expression");
    }
    scope.Set(it.key(), value);
  }
}

// --- loading ---------------------------------------------------------------------

namespace {

json ReadJson(const fs::path& file, const fs::path& root) {
  std::ifstream in(file);
  std::string name = fs::relative(file, root).generic_string();
  if (!in) throw RecipeError(name + ": cannot open the file");
  try {
    return json::parse(in, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    throw RecipeError(name + ": not valid JSON (" + e.what() + ")");
  }
}

// Recurses only where both sides hold an object; other values, lists included, are replaced whole.
// {"a": {"x": 1, "y": 2}} with {"a": {"y": 3}} over it becomes {"a": {"x": 1, "y": 3}}.
void MergeInto(json& base, const json& over) {
  if (!base.is_object() || !over.is_object()) {
    base = over;
    return;
  }
  for (auto it = over.begin(); it != over.end(); ++it) {
    if (base.contains(it.key()) && base[it.key()].is_object() && it.value().is_object())
      MergeInto(base[it.key()], it.value());
    else
      base[it.key()] = it.value();
  }
}

// Turns a misspelt key into an error instead of a setting that silently keeps its default. Callers
// check first that obj is an object.
void CheckKeys(const json& obj, const std::set<std::string>& allowed, const std::string& where) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (!allowed.count(it.key())) {
      std::string list;
      for (const auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
      throw RecipeError(where + ": unknown key \"" + it.key() + "\" (known: " + list + ")");
    }
  }
}

// Keys left out keep the StateDef defaults. The states named by same and next may not have been
// read yet, so only their type is checked here and LoadRecipes resolves them later.
StateDef ReadState(const std::string& name, const json& def, const std::string& where) {
  StateDef s;
  s.name = name;
  s.where = where + ", state \"" + name + "\"";
  if (!def.is_object()) throw RecipeError(s.where + ": expected an object");
  // Kept because the defaults hide what was written: LoadRecipes must tell an explicit fps of 10
  // from the default 10 when one state reuses another.
  s.given = def;
  CheckKeys(def, {"frames", "fps", "loop", "next", "vars", "same"}, s.where);
  if (def.contains("same")) {
    if (!def["same"].is_string()) throw RecipeError(s.where + ": same: expected a state name");
    s.same = def["same"].get<std::string>();
  }
  if (def.contains("frames")) {
    if (!def["frames"].is_number_integer() || def["frames"].get<int>() < 1 || def["frames"].get<int>() > 64)
      throw RecipeError(s.where + ": frames: expected a whole number from 1 to 64");
    s.frames = def["frames"].get<int>();
  }
  if (def.contains("fps")) {
    if (!def["fps"].is_number() || def["fps"].get<double>() <= 0)
      throw RecipeError(s.where + ": fps: expected a positive number");
    s.fps = def["fps"].get<double>();
  }
  if (def.contains("loop")) {
    if (!def["loop"].is_boolean()) throw RecipeError(s.where + ": loop: expected true or false");
    s.loop = def["loop"].get<bool>();
  }
  if (def.contains("next")) {
    if (!def["next"].is_string()) throw RecipeError(s.where + ": next: expected a state name");
    s.next = def["next"].get<std::string>();
  }
  if (def.contains("vars")) {
    if (!def["vars"].is_object()) throw RecipeError(s.where + ": vars: expected an object");
    s.vars = def["vars"];
  }
  return s;
}

using StateSets = std::map<std::string, json>;

// Flattens a set name, an object or a nested list of both into out. A fault inside a shared set is
// reported under the look that uses it, and null adds nothing.
void AddStates(const json& spec, const StateSets& sets, const std::string& where, std::vector<StateDef>& out) {
  auto addObject = [&](const json& obj) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      StateDef s = ReadState(it.key(), it.value(), where);
      // A repeated name keeps its place in the list, but its definition is replaced whole. After
      // {"frames": 8, "fps": 12}, a second {"frames": 6} gives 6 frames at the default 10 fps, not
      // at 12.
      auto same = std::find_if(out.begin(), out.end(), [&](const StateDef& o) { return o.name == s.name; });
      if (same != out.end()) *same = s;  // a later definition refines an earlier one
      else out.push_back(s);
    }
  };
  if (spec.is_string()) {
    auto it = sets.find(spec.get<std::string>());
    if (it == sets.end())
      throw RecipeError(where + ": states: no state set \"" + spec.get<std::string>() + "\" in _states.json");
    addObject(it->second);
  } else if (spec.is_array()) {
    for (const json& part : spec) AddStates(part, sets, where, out);
  } else if (spec.is_object()) {
    addObject(spec);
  } else if (!spec.is_null()) {
    throw RecipeError(where + ": states: expected a set name, a list or an object");
  }
}

bool ReadNumbers(const json& v, double* out, size_t count) {
  if (!v.is_array() || v.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<double>();
  }
  return true;
}

}  // namespace

// Makes two passes, because a look may use a shared set or shape from any folder and all of them
// must be known before the first look is built.
std::vector<LookDef> LoadRecipes(const fs::path& root) {
  if (!fs::is_directory(root)) throw RecipeError(root.string() + ": the recipe folder does not exist");

  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory iteration has no fixed order. Sorting fixes the order of the looks, of the shared
  // merges and of the first fault reported.
  std::sort(files.begin(), files.end());

  StateSets sets;
  json sharedDefs = json::object();
  for (const fs::path& f : files) {
    std::string stem = f.filename().string();
    if (stem == "_states.json") {
      json j = ReadJson(f, root);
      if (!j.is_object()) throw RecipeError("_states.json: expected an object of state sets");
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_object())
          throw RecipeError("_states.json: " + it.key() + ": expected an object of states");
        sets[it.key()] = it.value();
      }
    } else if (stem == "_defs.json") {
      json j = ReadJson(f, root);
      if (!j.is_object()) throw RecipeError("_defs.json: expected an object of shapes");
      MergeInto(sharedDefs, j);
    }
  }

  std::vector<LookDef> looks;
  std::set<std::string> names;
  for (const fs::path& f : files) {
    if (f.filename().string().front() == '_') continue;
    std::string file = fs::relative(f, root).generic_string();
    json j = ReadJson(f, root);
    if (!j.is_object()) throw RecipeError(file + ": expected an object");
    CheckKeys(j, {"painter", "sheet", "ppu", "density", "base", "states", "defs", "looks", "note"}, file);
    if (!j.contains("looks") || !j["looks"].is_array() || j["looks"].empty())
      throw RecipeError(file + ": looks: expected a non-empty list");
    std::string painter = j.value("painter", "");
    if (painter != "fish" && painter != "shapes" && painter != "backdrop")
      throw RecipeError(file + ": painter: expected \"fish\", \"shapes\" or \"backdrop\", got \"" + painter + "\"");
    // A fresh copy for each file, so its own defs can override the shared ones without reaching
    // other files.
    json defs = sharedDefs;
    if (j.contains("defs")) MergeInto(defs, j["defs"]);

    for (size_t i = 0; i < j["looks"].size(); ++i) {
      const json& lj = j["looks"][i];
      std::string at = file + ", looks[" + std::to_string(i) + "]";
      if (!lj.is_object() || !lj.contains("name") || !lj["name"].is_string())
        throw RecipeError(at + ": expected an object with a \"name\"");
      CheckKeys(lj, {"name", "params", "states", "sheet", "ppu", "density", "pivot", "border", "margin", "note"}, at);
      LookDef look;
      look.name = lj["name"].get<std::string>();
      look.where = file + ", look \"" + look.name + "\"";
      if (look.name.empty() || look.name.front() == '/' || look.name.back() == '/')
        throw RecipeError(look.where + ": name: must be a path like \"Fish/Herring/Small\"");
      if (!names.insert(look.name).second) throw RecipeError(look.where + ": name: a look of this name already exists");
      look.painter = painter;
      // The look's value wins over the file's, and the file's over the built-in default; ppu and
      // density follow the same order.
      look.sheet = lj.value("sheet", j.value("sheet", ""));
      if (look.sheet.empty()) throw RecipeError(look.where + ": sheet: missing (set it on the file or the look)");
      look.ppu = lj.value("ppu", j.value("ppu", 100.0));
      if (look.ppu <= 0) throw RecipeError(look.where + ": ppu: must be positive");
      // The json(1.0) arm makes the whole conditional a temporary, and binding it to a const
      // reference keeps it alive to the end of the loop body.
      const json& density = lj.contains("density") ? lj["density"] : j.contains("density") ? j["density"] : json(1.0);
      if (!density.is_number() || density.get<double>() <= 0 || density.get<double>() > 1)
        throw RecipeError(look.where + ": density: expected a number above 0 and at most 1");
      look.density = density.get<double>();
      look.params = j.value("base", json::object());
      if (lj.contains("params")) MergeInto(look.params, lj["params"]);
      look.defs = defs;
      // A look's states replace the file's; the two are not merged. Even "states": null counts as
      // written and leaves the look a still sprite.
      if (lj.contains("states")) AddStates(lj["states"], sets, look.where, look.states);
      else if (j.contains("states")) AddStates(j["states"], sets, look.where, look.states);
      if (lj.contains("pivot")) {
        if (!ReadNumbers(lj["pivot"], look.pivot, 2)) throw RecipeError(look.where + ": pivot: expected [x, y]");
        look.hasPivot = true;
      }
      if (lj.contains("border")) {
        if (!ReadNumbers(lj["border"], look.border, 4))
          throw RecipeError(look.where + ": border: expected [left, bottom, right, top]");
        look.hasBorder = true;
      }
      if (lj.contains("margin")) {
        if (!lj["margin"].is_number()) throw RecipeError(look.where + ": margin: expected a number");
        look.margin = lj["margin"].get<double>();
      }
      // Runs once the list is complete, so a state may reuse one defined after it. The source must
      // not reuse another state itself, which rules out chains and self-reference.
      for (StateDef& s : look.states) {
        if (s.same.empty()) continue;
        auto src = std::find_if(look.states.begin(), look.states.end(),
                                [&](const StateDef& o) { return o.name == s.same && o.same.empty(); });
        if (src == look.states.end())
          throw RecipeError(s.where + ": same: no painted state \"" + s.same + "\" in this look");
        // A reused state takes the timing of its source unless it writes its own.
        s.frames = src->frames;
        // The frame count above is taken even if the state wrote its own, as the images are
        // shared. Reusing 8 frames at 12 fps while writing fps 20 plays those 8 frames at 20.
        if (!s.given.contains("fps")) s.fps = src->fps;
        if (!s.given.contains("loop")) s.loop = src->loop;
        if (!s.given.contains("next")) s.next = src->next;
      }
      // Comes after the reuse step, so a next copied from a source is checked like a written one.
      for (const StateDef& s : look.states)
        if (!s.next.empty() && std::none_of(look.states.begin(), look.states.end(),
                                            [&](const StateDef& o) { return o.name == s.next; }))
          throw RecipeError(s.where + ": next: no state \"" + s.next + "\" in this look");
      looks.push_back(std::move(look));
    }
  }
  return looks;
}

}  // namespace murkwell::paint
