#pragma once
// The switch for widget input of a scene. Presses reach widgets while some EventSystem of the
// loaded scenes is enabled, or while no scene has one at all (tests, tools). A scene fade turns
// the current one off: widget input stops until the next scene brings its own.

#include "platform/Component.h"

namespace murkwell {

class EventSystem final : public ComponentOf<EventSystem> {
 public:
  static constexpr const char* kTypeName = "EventSystem";

  // The enabled event system of the loaded scenes, or nullptr.
  static EventSystem* current();
  // Whether presses may reach widgets now.
  static bool InputAllowed();

  void OnEnable() override;
  void OnDisable() override;
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace murkwell
