/*
 * Adds input, rendering, window and focus modules to an engine, using headless backends, and
 * returns pointers to the first three.
 */
#include "platform/headless/HeadlessFrontEnd.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/WindowControl.h"
#include "platform/ui/Focus.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"

namespace murkwell {

FrontEnd InstallHeadlessFrontEnd(Engine& engine) {
  FrontEnd fe;
  // The static_cast has no runtime check: its type must match the module made in the same
  // expression.
  fe.input = static_cast<InputSystem*>(&engine.AdoptModule(std::make_unique<InputSystem>(), InputSystem::kModuleOrder));
  fe.renderer = static_cast<Renderer*>(&engine.AdoptModule(
      std::make_unique<Renderer>(std::make_unique<HeadlessRenderBackend>()), Renderer::kModuleOrder));
  fe.window = static_cast<WindowControl*>(&engine.AdoptModule(std::make_unique<HeadlessWindow>()));
  engine.AdoptModule(std::make_unique<FocusNavigator>());
  return fe;
}

}  // namespace murkwell
