/*
 * Decodes PNG sheets on worker threads ahead of need and hands each decoded buffer over once. A
 * scene's JSON is searched for sprite and look names, their textures give the file list, and each
 * file gets its own thread. One mutex guards the shared map and the results, and one condition
 * variable announces both a finished decode and the end of scene preparation. A taker blocks until
 * the decode it wants is done, and on false it gets no pixels. Entries stay in the map after use,
 * so a file is decoded here at most once per run.
 */
#include "platform/sdl/SheetPrefetch.h"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/data/AssetPaths.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/TtfFonts.h"
#include "platform/text/Text.h"

namespace murkwell {
namespace {

struct Sheet {
  bool done = false;
  bool ok = false;
  bool premultiplied = true;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::thread worker;
};

// Workers keep bare pointers to sheets, so entries must not be erased while a decode runs.
struct Prefetch {
  std::mutex mutex;
  std::condition_variable doneChanged;
  std::map<std::filesystem::path, std::unique_ptr<Sheet>> sheets;
  std::thread scenes;         // StartForScene's worker
  bool sceneStarting = false;  // it hasn't started its sheets yet

  // Joins every worker at exit: a decode never outlives the program's statics.
  ~Prefetch() {
    // The scene worker goes first because it can still add sheets, which would change the map
    // under the loop below. The mutex isn't held here, as workers need it to finish.
    if (scenes.joinable()) scenes.join();
    for (auto& [file, sheet] : sheets)
      if (sheet->worker.joinable()) sheet->worker.join();
  }
};
Prefetch& ThePrefetch() {
  static Prefetch prefetch;
  return prefetch;
}

void AddSheetOf(const Sprite* sprite, std::vector<std::filesystem::path>& out) {
  if (!sprite || !sprite->texture || sprite->texture->file().empty()) return;
  const std::filesystem::path& file = sprite->texture->file();
  if (std::find(out.begin(), out.end(), file) == out.end()) out.push_back(file);
}

// The sheets of every sprite a scene names, and of every look it names (an animated fish names
// its look, "Fish/Herring/Small", whose frames may sit on a sheet of their own).
void CollectSheets(const nlohmann::json& value, std::vector<std::filesystem::path>& out) {
  if (value.is_string()) {
    const std::string& name = value.get_ref<const std::string&>();
    if (const Sprite* sprite = SpriteAtlas::TryFind(name)) {
      AddSheetOf(sprite, out);
    } else if (name.find('/') != std::string::npos) {
      for (const Sprite* frame : SpriteAtlas::FramesOf(name)) AddSheetOf(frame, out);
    }
  } else if (value.is_structured()) {
    for (const auto& item : value) CollectSheets(item, out);
  }
}

}  // namespace

std::vector<std::filesystem::path> SheetPrefetch::SheetsOfScene(const std::string& name) {
  std::vector<std::filesystem::path> sheets;
  std::ifstream in(AssetsDir() / "scenes" / (name + ".json"));
  if (!in) return sheets;
  // Malformed JSON gives a discarded value instead of an exception, so the result is an empty
  // list, as for a file that can't be opened.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_discarded()) CollectSheets(doc, sheets);
  return sheets;
}

void SheetPrefetch::Start(const std::vector<std::filesystem::path>& sheets, bool premultiplied) {
  Prefetch& p = ThePrefetch();
  std::lock_guard lock(p.mutex);
  for (const auto& file : sheets) {
    std::filesystem::path key = file.lexically_normal();
    if (p.sheets.count(key)) continue;
    auto sheet = std::make_unique<Sheet>();
    Sheet* s = sheet.get();
    // Set before the thread starts, so the worker can read it without the lock.
    s->premultiplied = premultiplied;
    p.sheets[key] = std::move(sheet);
    s->worker = std::thread([&p, s, key] {
      // Decoding into locals keeps the slow work outside the lock, so sheets decode in parallel.
      std::vector<std::uint32_t> pixels;
      int w = 0, h = 0;
      std::string error;
      bool ok = ReadPngPixels(key, pixels, w, h, s->premultiplied, error);
      std::lock_guard done(p.mutex);
      s->ok = ok;
      s->width = w;
      s->height = h;
      s->pixels = std::move(pixels);
      s->done = true;
      p.doneChanged.notify_all();
    });
  }
}

void SheetPrefetch::StartForScene(const std::string& name, bool premultiplied) {
  Prefetch& p = ThePrefetch();
  std::lock_guard lock(p.mutex);
  // A finished thread stays joinable until joined, which only the destructor does, so later calls
  // return here too.
  if (p.sceneStarting || p.scenes.joinable()) return;  // one scene ahead is enough
  p.sceneStarting = true;
  p.scenes = std::thread([&p, name, premultiplied] {
    std::vector<std::filesystem::path> sheets = SheetsOfScene(name);
    // Locks the mutex itself, so it must be called without it.
    Start(sheets, premultiplied);
    // The scene's labels look their font up on its first frame: ready the lookup meanwhile.
    if (TtfFonts* fonts = InstalledTtfFonts(); fonts && Fonts::backend() == fonts) fonts->Prepare();
    std::lock_guard done(p.mutex);
    p.sceneStarting = false;
    p.doneChanged.notify_all();
  });
}

bool SheetPrefetch::Take(const std::filesystem::path& file, bool premultiplied, std::vector<std::uint32_t>& pixels,
                         int& width, int& height) {
  Prefetch& p = ThePrefetch();
  std::unique_lock lock(p.mutex);
  // Until the scene worker has registered its sheets, a lookup could miss one that is about to
  // start.
  p.doneChanged.wait(lock, [&p] { return !p.sceneStarting; });
  auto it = p.sheets.find(file.lexically_normal());
  // Done with no pixels means failed, already taken or dropped.
  if (it == p.sheets.end() || (it->second->done && it->second->pixels.empty())) return false;
  Sheet& s = *it->second;
  p.doneChanged.wait(lock, [&s] { return s.done; });
  // A sheet started premultiplied but asked for straight gives false, and its pixels are freed
  // below, so a second request in the right form fails too.
  bool usable = s.ok && s.premultiplied == premultiplied && !s.pixels.empty();
  if (usable) {
    pixels = std::move(s.pixels);
    width = s.width;
    height = s.height;
  }
  // Swapping with a temporary releases the memory, where clear() would keep the capacity.
  std::vector<std::uint32_t>().swap(s.pixels);
  s.ok = false;
  return usable;
}

void SheetPrefetch::DropUntaken() {
  Prefetch& p = ThePrefetch();
  std::unique_lock lock(p.mutex);
  p.doneChanged.wait(lock, [&p] { return !p.sceneStarting; });
  for (auto& [file, sheet] : p.sheets) {
    Sheet& s = *sheet;
    // A running decode can't be cancelled, so each is waited for before its pixels are freed.
    p.doneChanged.wait(lock, [&s] { return s.done; });
    std::vector<std::uint32_t>().swap(s.pixels);
    s.ok = false;
  }
}

}  // namespace murkwell
