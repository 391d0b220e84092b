/*
 * Builds a fresh list of borrowed root pointers, leaving out roots marked destroyed but still
 * stored.
 */
#include "platform/Scene.h"

#include "platform/GameObject.h"

namespace murkwell {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& root : roots_)
    if (!root->IsDestroyed()) out.push_back(root.get());
  return out;
}

}  // namespace murkwell
