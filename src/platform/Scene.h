/*
 * Holds the roots through unique_ptr, so they die with the scene; non-friends get only borrowed
 * pointers to them.
 */
#pragma once
// A loaded scene: a name and the root objects it owns.

#include <memory>
#include <string>
#include <vector>

namespace murkwell {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
  // Defined in Scene.cpp, because deleting the roots needs the complete GameObject type, which is
  // only forward-declared here.
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class GameObject;
  friend class Engine;
  friend class Transform;
  std::string name_;
  int handle_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace murkwell
