// murkwell_paint: paints every sprite of the game from the recipes in assets/sprites into
// sheets, an atlas index and an animation index. See README.md beside this file.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <mutex>
#include <thread>

#include "Atlas.h"
#include "Painters.h"
#include "Preview.h"
#include "Recipe.h"

namespace murkwell::paint {

namespace {

struct LookResult {
  std::vector<Sprite> sprites;
  std::vector<AnimationEntry> animations;
};

// The sheet a frame goes on. The fish of a world (and the title's fish, the items and the animated
// effects) are spawned one kind and size at a time and a stage shows only a few of them, so each
// such look gets a sheet of its own, "<Sheet>_<Kind>_<Size>" (Fish_Reef_Herring_Normal,
// Effects_EatBurst): a stage then reads the looks it draws and not the rest of its world; single
// pictures (Effect/Star, Item/Lure) stay on the sheet the recipe names. A backdrop's layers (far,
// mid, near: wide pictures of different heights) each get a sheet too, "<Sheet>_<Layer>", as side
// by side they leave a fifth of their sheet empty. The player (every size shows in every stage), the UI, the boss and the
// creatures stay on the sheet the recipe names.
std::string SheetOf(const std::string& sheet, const std::string& frame) {
  if (sheet.starts_with("Back_") && frame.starts_with("Background/") && std::count(frame.begin(), frame.end(), '/') >= 2)
    return sheet + "_" + frame.substr(frame.rfind('/') + 1);
  const bool perLook = sheet.starts_with("Fish_") || sheet == "Title" || sheet == "Items" || sheet.starts_with("Effects");
  const bool spawned = frame.starts_with("Fish/") || frame.starts_with("Item/") || frame.starts_with("Effect/");
  const size_t first = frame.find('/'), last = frame.rfind('/');
  if (!perLook || !spawned || last == first) return sheet;  // a single picture, no look folder
  std::string look = frame.substr(first + 1, last - first - 1);
  std::replace(look.begin(), look.end(), '/', '_');
  return sheet + "_" + look;
}

void FillLookScope(const LookDef& look, Scope& scope) {
  const json& p = look.params;
  if (p.contains("colors") && p["colors"].is_object() && look.painter != "fish")
    for (auto it = p["colors"].begin(); it != p["colors"].end(); ++it)
      if (it.value().is_string()) scope.SetText(it.key(), it.value().get<std::string>());
  if (p.contains("vars") && p["vars"].is_object()) {
    for (auto it = p["vars"].begin(); it != p["vars"].end(); ++it) {
      Params v(&it.value(), look.where, "params.vars." + it.key(), &scope);
      scope.Set(it.key(), v.AsNum());
    }
  }
}

// One frame into an unbounded recording, so its ink can be measured before it is rasterised.
cairo_surface_t* Record(const LookDef& look, const Scope& scope, FrameInfo& info) {
  cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cr = cairo_create(rec);
  Params params(&look.params, look.where, "params", &scope);
  try {
    if (look.painter == "fish") PaintFish(cr, look, params, info);
    else if (look.painter == "shapes") PaintShapes(cr, look, params, info);
    else PaintBackdrop(cr, look, params, info);
  } catch (...) {
    cairo_destroy(cr);
    cairo_surface_destroy(rec);
    throw;
  }
  cairo_status_t st = cairo_status(cr);
  cairo_destroy(cr);
  if (st != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(rec);
    throw RecipeError(look.where + ": drawing failed (" + std::string(cairo_status_to_string(st)) + ")");
  }
  return rec;
}

LookResult PaintLook(const LookDef& look) {
  struct Frame {
    std::string name;
    cairo_surface_t* rec;
    FrameInfo info;
  };
  std::vector<Frame> frames;
  LookResult result;

  Scope base;
  FillLookScope(look, base);

  std::vector<StateDef> states = look.states;
  bool still = states.empty();
  if (still) states.push_back(StateDef{});
  try {
    for (const StateDef& state : states) {
      AnimationEntry anim{look.name, state, {}};
      if (!state.same.empty()) {
        for (int i = 0; i < state.frames; ++i) anim.frames.push_back(look.name + "/" + state.same + "_" + std::to_string(i));
        result.animations.push_back(anim);
        continue;
      }
      for (int i = 0; i < state.frames; ++i) {
        Scope scope(&base);
        FillFrameScope(state, i, scope);
        Frame f;
        f.name = still ? look.name : look.name + "/" + state.name + "_" + std::to_string(i);
        f.rec = Record(look, scope, f.info);
        frames.push_back(f);
        anim.frames.push_back(f.name);
      }
      if (!still) result.animations.push_back(anim);
    }
  } catch (...) {
    for (Frame& f : frames) cairo_surface_destroy(f.rec);
    throw;
  }

  // One box for every frame of the look, so the frames line up and share a pivot.
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const Frame& f : frames) {
    double x, y, w, h;
    if (f.info.fixedCanvas) {
      x = f.info.x0, y = f.info.y0, w = f.info.w, h = f.info.h;
    } else {
      cairo_recording_surface_ink_extents(f.rec, &x, &y, &w, &h);
      if (w <= 0 || h <= 0) continue;
      x -= look.margin, y -= look.margin, w += 2 * look.margin, h += 2 * look.margin;
    }
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + w), y1 = std::max(y1, y + h);
  }
  if (x1 <= x0) {
    for (Frame& f : frames) cairo_surface_destroy(f.rec);
    throw RecipeError(look.where + ": paints nothing");
  }
  bool exact = !frames.empty() && frames[0].info.fixedCanvas;
  if (!exact) x0 = std::floor(x0), y0 = std::floor(y0), x1 = std::ceil(x1), y1 = std::ceil(y1);
  // The box in px of the drawing, and on the sheet: at a density below 1 the same box is painted
  // into fewer px (a hair more or less on one axis, so both are whole), so its place in the
  // world, its pivot and its anchors are the ones it has at full density.
  int w = static_cast<int>(std::lround(x1 - x0)), h = static_cast<int>(std::lround(y1 - y0));
  int sheetW = w, sheetH = h;
  if (look.density < 1) {
    sheetW = std::max(1, static_cast<int>(std::lround(w * look.density)));
    sheetH = std::max(1, static_cast<int>(std::lround(h * look.density)));
  }
  const double sx = static_cast<double>(sheetW) / w, sy = static_cast<double>(sheetH) / h;

  for (Frame& f : frames) {
    Sprite s;
    s.name = f.name;
    s.sheet = SheetOf(look.sheet, f.name);
    s.ppu = look.ppu;
    s.w = sheetW;
    s.h = sheetH;
    s.drawnW = w;
    s.drawnH = h;
    s.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheetW, sheetH);
    cairo_t* cr = cairo_create(s.image);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, f.rec, -x0, -y0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(f.rec);
    if (look.hasPivot) {
      s.pivotX = look.pivot[0];
      s.pivotY = look.pivot[1];
    } else {
      s.pivotX = (0 - x0) / w;
      s.pivotY = (y1 - 0) / h;
    }
    double px = x0 + s.pivotX * w, py = y1 - s.pivotY * h;  // the pivot in drawing coordinates
    for (const auto& a : f.info.anchors)
      s.anchors.push_back({a.name, {(a.at.x - px) / look.ppu, -(a.at.y - py) / look.ppu}});
    s.hasBorder = look.hasBorder;
    s.tilesSideways = f.info.tilesSideways;
    std::copy(look.border, look.border + 4, s.border);
    result.sprites.push_back(std::move(s));
  }
  return result;
}

// The letters and captions are set in Comfortaa. Without it Cairo quietly takes another
// face, so say which one will be used instead.
void CheckFont(const std::vector<LookDef>& looks) {
  bool usesText = std::any_of(looks.begin(), looks.end(),
                              [](const LookDef& l) { return l.params.dump().find("\"text\"") != std::string::npos; });
  if (!usesText) return;
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("Comfortaa:bold"));
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  FcPattern* got = FcFontMatch(nullptr, want, &result);
  FcChar8* family = nullptr;
  if (!got || FcPatternGetString(got, FC_FAMILY, 0, &family) != FcResultMatch ||
      std::string(reinterpret_cast<char*>(family)) != "Comfortaa")
    std::cerr << "murkwell_paint: warning: the font Comfortaa is not installed (Debian package fonts-comfortaa); "
              << "letters are set in " << (family ? reinterpret_cast<char*>(family) : "a fallback face") << "\n";
  if (got) FcPatternDestroy(got);
  FcPatternDestroy(want);
}

}  // namespace

int Main(int argc, char** argv) {
  CLI::App app{"Paints the Murkwell sprites from their recipes."};
  std::string recipes = "assets/sprites", out, preview, filter;
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  double cell = 200, row = 2400;
  bool quiet = false, allFrames = false;
  app.add_option("--recipes", recipes, "folder of recipe files")->capture_default_str();
  app.add_option("--out", out, "folder to write the sheets, atlas.json and animations.json into");
  app.add_option("--preview", preview, "also write a contact sheet PNG of a sample of the sprites");
  app.add_option("--only", filter, "paint only looks whose names start with one of these comma-separated prefixes");
  app.add_option("--cell", cell, "largest side of a sprite on the contact sheet, px")->capture_default_str();
  app.add_option("--row", row, "width of the contact sheet, px")->capture_default_str();
  app.add_option("-j,--jobs", jobs, "painting threads")->capture_default_str();
  app.add_flag("-q,--quiet", quiet, "print nothing on success");
  app.add_flag("--frames", allFrames, "show every frame on the contact sheet, not only the first of each state");
  CLI11_PARSE(app, argc, argv);
  if (out.empty() && preview.empty()) {
    std::cerr << "murkwell_paint: nothing to do; give --out and/or --preview\n";
    return 2;
  }

  auto started = std::chrono::steady_clock::now();
  std::vector<LookDef> looks;
  try {
    looks = LoadRecipes(recipes);
  } catch (const RecipeError& e) {
    std::cerr << "murkwell_paint: " << recipes << "/" << e.what() << "\n";
    return 1;
  }
  std::vector<std::string> prefixes;
  for (size_t start = 0; !filter.empty() && start <= filter.size();) {
    size_t comma = filter.find(',', start);
    prefixes.push_back(filter.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (!prefixes.empty()) {
    std::erase_if(looks, [&](const LookDef& l) {
      return std::none_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) {
        return l.name.rfind(p, 0) == 0 || p.rfind(l.name + "/", 0) == 0;
      });
    });
    if (looks.empty()) {
      std::cerr << "murkwell_paint: no look starts with " << filter << "\n";
      return 1;
    }
  }

  CheckFont(looks);

  // Paint the looks on a few threads; each look is independent.
  std::vector<LookResult> results(looks.size());
  std::atomic<size_t> next{0};
  std::mutex errorLock;
  std::string firstError;
  auto worker = [&]() {
    for (size_t i = next++; i < looks.size(); i = next++) {
      try {
        results[i] = PaintLook(looks[i]);
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(errorLock);
        if (firstError.empty()) firstError = e.what();
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < std::max(1, jobs); ++t) threads.emplace_back(worker);
  for (auto& t : threads) t.join();

  std::vector<Sprite> sprites;
  std::vector<AnimationEntry> animations;
  for (LookResult& r : results) {
    for (Sprite& s : r.sprites) sprites.push_back(std::move(s));
    for (AnimationEntry& a : r.animations) animations.push_back(std::move(a));
  }
  auto release = [&]() {
    for (Sprite& s : sprites) cairo_surface_destroy(s.image);
  };
  if (!firstError.empty()) {
    release();
    std::cerr << "murkwell_paint: " << recipes << "/" << firstError << "\nNothing was written.\n";
    return 1;
  }

  int status = 0;
  try {
    std::vector<Page> pages = Pack(sprites);
    if (!out.empty()) WriteOutput(out, sprites, pages, animations);
    if (!preview.empty()) {
      std::vector<Sprite> shown;
      for (const Sprite& s : sprites)
        if (prefixes.empty() || std::any_of(prefixes.begin(), prefixes.end(),
                                            [&](const std::string& p) { return s.name.rfind(p, 0) == 0; }))
          shown.push_back(s);  // shares the image; released once below
      WritePreview(preview, shown, allFrames, cell, row);
    }
    if (!quiet) {
      double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      long pixels = 0;
      for (const Page& p : pages) pixels += static_cast<long>(p.w) * p.h;
      std::cout << "murkwell_paint: " << looks.size() << " looks, " << sprites.size() << " sprites, "
                << animations.size() << " animation states on " << pages.size() << " sheets ("
                << pixels / 1000000.0 << " Mpx) in " << secs << " s\n";
    }
  } catch (const RecipeError& e) {
    std::cerr << "murkwell_paint: " << e.what() << "\n";
    status = 1;
  }
  release();
  cairo_debug_reset_static_data();
  FcFini();
  return status;
}

}  // namespace murkwell::paint

int main(int argc, char** argv) { return murkwell::paint::Main(argc, argv); }
