/*
 * Keeps a process-wide table from "Type.Method" names to handlers and runs the bindings that scene
 * data holds. Invoke looks up the handler, finds the matching component on the binding's target
 * and passes it the argument and toggle state.
 */
#include "platform/ui/Actions.h"

#include <map>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace murkwell {
namespace {

std::map<std::string, Actions::Handler, std::less<>>& Table() {
  // Built on first use, so registrations from static initialisers in other source files find it
  // ready whatever order they run in.
  static std::map<std::string, Actions::Handler, std::less<>> table;
  return table;
}

}  // namespace

bool Actions::Register(std::string typeName, std::string method, Handler handler) {
  // Registering the same name again replaces the earlier handler.
  Table()[typeName + "." + method] = std::move(handler);
  return true;
}

bool Actions::Has(std::string_view qualifiedMethod) { return Table().find(qualifiedMethod) != Table().end(); }

bool Actions::Invoke(const ActionBinding& binding, const GameObject& self, bool state) {
  auto refuse = [&](const std::string& why) {
    Log::Warning("'" + self.name() + "': action '" + binding.method + "' " + why);
    return false;
  };
  auto it = Table().find(binding.method);
  if (it == Table().end()) return refuse("is not a registered action");
  if (!binding.target) return refuse("has no target (none was set, or it is gone)");
  const GameObject* target = binding.target.get();
  // The part before the first dot: "GameUIManager.OptionsTouched" gives "GameUIManager".
  std::string_view type = std::string_view(binding.method).substr(0, binding.method.find('.'));
  for (auto& c : target->components()) {
    // The type name must match exactly, as MakeAction's handlers cast the component to that type
    // without a check.
    if (c->IsDestroyed() || std::string_view(c->TypeName()) != type) continue;
    it->second(*c, ActionCall{binding.argument, state});
    // Leaves the loop straight after the call, since the handler may have changed the component
    // list.
    return true;
  }
  return refuse("finds no " + std::string(type) + " on '" + target->name() + "'");
}

void Actions::InvokeAll(const std::vector<ActionBinding>& bindings, const GameObject& self, bool state) {
  // A handler may change the list it came from (or destroy its owner's components): walk a copy.
  std::vector<ActionBinding> copy = bindings;
  // Results are ignored: a refused binding logs its warning and the rest still run.
  for (const ActionBinding& b : copy) Invoke(b, self, state);
}

}  // namespace murkwell
