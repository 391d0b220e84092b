#include "Atlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>

namespace murkwell::paint {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A shelf is a row of columns: the first sprite of a column sets its width, and shorter sprites
// that fit stack under it until the shelf's height is used, so a tall sprite does not leave the
// rest of its row empty below the shorter ones beside it.
struct Column {
  int x, w, used;
};
struct Shelf {
  int y, h, x;
  std::vector<Column> columns;
};

// Shelf packing of the given sprites at a fixed width. Returns the height used, or -1 when a
// sprite does not fit at this width; `usedWidth` is the width the sprites reach. Sprites beyond
// maxHeight are left in `rest`.
int ShelfPack(std::vector<Sprite>& all, const std::vector<size_t>& order, int width, int maxHeight,
              std::vector<size_t>& placed, std::vector<size_t>& rest, bool commit, int& usedWidth) {
  std::vector<Shelf> shelves;
  int used = 0;
  usedWidth = 0;
  placed.clear();
  rest.clear();
  for (size_t idx : order) {
    const Sprite& s = all[idx];
    int w = s.w + kPadding, h = s.h + kPadding;
    if (w > width) return -1;
    int atX = -1, atY = 0;
    for (Shelf& sh : shelves) {
      if (h > sh.h) continue;
      for (Column& c : sh.columns)
        if (w <= c.w && c.used + h <= sh.h) {
          atX = c.x, atY = sh.y + c.used;
          c.used += h;
          break;
        }
      if (atX < 0 && sh.x + w <= width) {
        sh.columns.push_back({sh.x, w, h});
        atX = sh.x, atY = sh.y;
        sh.x += w;
      }
      if (atX >= 0) break;
    }
    if (atX < 0) {
      if (used + h > maxHeight) {
        rest.push_back(idx);
        continue;
      }
      shelves.push_back({used, h, w, {{0, w, h}}});
      atX = 0, atY = used;
      used += h;
    }
    usedWidth = std::max(usedWidth, atX + w);
    if (commit) {
      all[idx].x = atX;
      all[idx].y = atY;
    }
    placed.push_back(idx);
  }
  return used;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw RecipeError(path.string() + ": cannot write the file");
}

}  // namespace

std::vector<Page> Pack(std::vector<Sprite>& sprites) {
  std::map<std::string, std::vector<size_t>> bySheet;
  for (size_t i = 0; i < sprites.size(); ++i) {
    const Sprite& s = sprites[i];
    if (s.w + kPadding > kMaxSheetSide || s.h + kPadding > kMaxSheetSide)
      throw RecipeError("sprite \"" + s.name + "\" is " + std::to_string(s.w) + " x " + std::to_string(s.h) +
                        " px, more than a sheet can hold; lower its ppu");
    bySheet[s.sheet].push_back(i);
  }

  std::vector<Page> pages;
  for (auto& [sheet, members] : bySheet) {
    // Tallest first, then widest, then by name so the layout never depends on thread timing.
    std::sort(members.begin(), members.end(), [&](size_t a, size_t b) {
      if (sprites[a].h != sprites[b].h) return sprites[a].h > sprites[b].h;
      if (sprites[a].w != sprites[b].w) return sprites[a].w > sprites[b].w;
      return sprites[a].name < sprites[b].name;
    });
    std::vector<size_t> todo = members;
    int pageNo = 1;
    while (!todo.empty()) {
      long area = 0;
      for (size_t i : todo) area += static_cast<long>(sprites[i].w + kPadding) * (sprites[i].h + kPadding);
      // The width whose layout takes the least area (the narrower one on a tie); when no width
      // holds them all, the widest there is, and the rest go on the next page.
      int widest = 0;
      for (size_t i : todo) widest = std::max(widest, sprites[i].w + kPadding);
      int chosen = kMaxSheetSide;
      long best = -1;
      std::vector<size_t> placed, rest;
      for (int width = std::min(kMaxSheetSide, (widest + 63) / 64 * 64); width <= kMaxSheetSide; width += 64) {
        if (static_cast<long>(width) * kMaxSheetSide < area) continue;
        int usedW = 0;
        int h = ShelfPack(sprites, todo, width, kMaxSheetSide, placed, rest, false, usedW);
        if (h < 0 || !rest.empty()) continue;
        long cost = static_cast<long>(usedW) * h;
        if (best < 0 || cost < best) {
          best = cost;
          chosen = width;
        }
      }
      int usedW = 0;
      int h = ShelfPack(sprites, todo, chosen, kMaxSheetSide, placed, rest, true, usedW);
      Page page;
      page.file = sheet + (pageNo == 1 ? "" : "_" + std::to_string(pageNo)) + ".png";
      page.sprites = placed;
      page.h = h;
      page.w = 0;
      for (size_t i : placed) {
        sprites[i].file = page.file;
        page.w = std::max(page.w, sprites[i].x + sprites[i].w + kPadding);
      }
      pages.push_back(page);
      todo = rest;
      ++pageNo;
    }
  }
  return pages;
}

json AtlasJson(const std::vector<Sprite>& sprites) {
  json list = json::object();
  for (const Sprite& s : sprites) {
    json e = {{"sheet", s.file}, {"x", s.x}, {"y", s.y}, {"w", s.w}, {"h", s.h},
              {"pivot", {std::round(s.pivotX * 1e4) / 1e4, std::round(s.pivotY * 1e4) / 1e4}}, {"ppu", s.ppu}};
    // A sprite painted into fewer px than its drawing has gives the drawing's size: that, with
    // ppu, is its size in the world and the size of a pixel-perfect picture of it.
    if (s.drawnW != s.w || s.drawnH != s.h) e["drawn"] = {s.drawnW, s.drawnH};
    if (s.hasBorder) e["border"] = {s.border[0], s.border[1], s.border[2], s.border[3]};
    if (!s.anchors.empty()) {
      json a = json::object();
      for (const auto& [name, at] : s.anchors) a[name] = {std::round(at[0] * 1e4) / 1e4, std::round(at[1] * 1e4) / 1e4};
      e["anchors"] = a;
    }
    list[s.name] = e;
  }
  return {{"pixelsPerUnit", 100}, {"sprites", list}};
}

json AnimationsJson(const std::vector<AnimationEntry>& animations) {
  json out = json::object();
  for (const AnimationEntry& a : animations) {
    json e = {{"frames", a.frames}, {"fps", a.state.fps}, {"loop", a.state.loop}};
    if (!a.state.next.empty()) e["next"] = a.state.next;
    out[a.look][a.state.name] = e;
  }
  return out;
}

void WriteOutput(const fs::path& dir, const std::vector<Sprite>& sprites, const std::vector<Page>& pages,
                 const std::vector<AnimationEntry>& animations) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw RecipeError(dir.string() + ": cannot create the folder (" + ec.message() + ")");

  std::vector<std::pair<fs::path, fs::path>> renames;
  auto temp = [&](const std::string& name) {
    fs::path final = dir / name, part = dir / (name + ".part");
    renames.push_back({part, final});
    return part;
  };

  for (const Page& page : pages) {
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, page.w, page.h);
    cairo_t* cr = cairo_create(surf);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (size_t i : page.sprites) {
      const Sprite& s = sprites[i];
      cairo_set_source_surface(cr, s.image, s.x, s.y);
      cairo_rectangle(cr, s.x, s.y, s.w, s.h);
      cairo_fill(cr);
      // A tile's neighbour on screen is its own other edge: put that column into the padding on
      // each side (the packer leaves kPadding free columns between sprites, one for each).
      if (s.tilesSideways) {
        if (s.x + s.w < page.w) {
          cairo_set_source_surface(cr, s.image, s.x + s.w, s.y);
          cairo_rectangle(cr, s.x + s.w, s.y, 1, s.h);
          cairo_fill(cr);
        }
        if (s.x > 0) {
          cairo_set_source_surface(cr, s.image, s.x - s.w, s.y);
          cairo_rectangle(cr, s.x - 1, s.y, 1, s.h);
          cairo_fill(cr);
        }
      }
    }
    cairo_destroy(cr);
    fs::path part = temp(page.file);
    // Cairo keeps premultiplied pixels and writes straight alpha into the PNG.
    cairo_status_t st = cairo_surface_write_to_png(surf, part.c_str());
    cairo_surface_destroy(surf);
    if (st != CAIRO_STATUS_SUCCESS)
      throw RecipeError(part.string() + ": cannot write the sheet (" + cairo_status_to_string(st) + ")");
  }
  WriteText(temp("atlas.json"), AtlasJson(sprites).dump(1) + "\n");
  WriteText(temp("animations.json"), AnimationsJson(animations).dump(1) + "\n");

  // Sheets of an earlier paint that no longer exist would confuse a reader of the folder.
  std::vector<fs::path> stale;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".png") continue;
    bool current = std::any_of(pages.begin(), pages.end(),
                               [&](const Page& p) { return p.file == entry.path().filename().string(); });
    if (!current) stale.push_back(entry.path());
  }
  for (const auto& [part, final] : renames) {
    fs::rename(part, final, ec);
    if (ec) throw RecipeError(final.string() + ": cannot replace the file (" + ec.message() + ")");
  }
  for (const fs::path& p : stale) fs::remove(p, ec);
}

}  // namespace murkwell::paint
