/*
 * Owns the Texture objects and hands out plain pointers to them. Files are cached by normalised
 * path, failures included, while images made in code are new each time. Both kinds draw ids from
 * one counter under one mutex, so an id identifies a texture across both.
 */
#include "platform/render/Texture.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/Log.h"
#include "platform/render/ImageFile.h"

namespace murkwell {
namespace {

struct Store {
  std::mutex mutex;
  std::map<std::filesystem::path, std::unique_ptr<Texture>> files;
  std::vector<std::unique_ptr<Texture>> made;
  std::uint64_t nextId = 1;
};
Store& TheStore() {
  static Store store;
  return store;
}

// Rounds to the nearest step: white with alpha 0.5 gives 0x80ffffff.
std::uint32_t Pack(Color c) {
  auto ch = [](float v) { return static_cast<std::uint32_t>(Clamp01(v) * 255.0f + 0.5f); };
  return (ch(c.a) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

}  // namespace

const Texture* Texture::Load(const std::filesystem::path& file) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  // Works on the text of the path alone, so "a/./b.png" and "a/b.png" share one entry.
  std::filesystem::path key = file.lexically_normal();
  if (auto it = s.files.find(key); it != s.files.end()) return it->second.get();
  int w = 0, h = 0;
  std::string error;
  if (!ReadPngSize(key, w, h, error)) {
    Log::Error("Texture " + error);
    s.files[key] = nullptr;  // asked once, reported once
    return nullptr;
  }
  auto t = std::make_unique<Texture>();
  t->id_ = s.nextId++;
  t->width_ = w;
  t->height_ = h;
  t->file_ = key;
  return (s.files[key] = std::move(t)).get();
}

const Texture* Texture::Create(int width, int height, std::vector<std::uint32_t> pixels) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  auto t = std::make_unique<Texture>();
  t->id_ = s.nextId++;
  t->width_ = std::max(1, width);
  t->height_ = std::max(1, height);
  // Missing pixels become opaque white, and surplus ones are dropped.
  pixels.resize(static_cast<std::size_t>(t->width_) * t->height_, 0xffffffffu);
  t->pixels_ = std::move(pixels);
  s.made.push_back(std::move(t));
  return s.made.back().get();
}

const Texture* Texture::Solid(Color color) { return Create(1, 1, {Pack(color)}); }

}  // namespace murkwell
