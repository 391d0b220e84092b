/*
 * Makes a persistent object from the template named after a type, for BehaviourConfig::Instance.
 */
#include "core/Singleton.h"

#include "platform/data/Resources.h"

namespace murkwell {

GameObject* InstantiateAutoTemplate(const char* typeName) {
  std::string path = std::string("AutoInstantiate/") + typeName;
  GameObject* source = Resources::Load(path);
  if (!source) {
    Log::Error("Resources/" + path + " cannot found ");
    return nullptr;
  }
  GameObject& made = Engine::Current().Instantiate(*source);
  // Gives the copy the exact name that BehaviourConfig::Instance searches for before making
  // another.
  made.SetName(typeName);
  Engine::Current().DontDestroyOnLoad(made);
  return &made;
}

}  // namespace murkwell
