#pragma once
// Hides its object when it starts on one chosen platform.

#include "platform/Component.h"
#include "platform/SystemInfo.h"

namespace murkwell {

class HideOnSpecificPlatform final : public ComponentOf<HideOnSpecificPlatform> {
 public:
  static constexpr const char* kTypeName = "HideOnSpecificPlatform";
  RuntimePlatform PlatformHide = RuntimePlatform::IPhonePlayer;
  void Start() override;
  void DeclareFields(FieldVisitor& f) override { f.Field("PlatformHide", PlatformHide); }
};

// Carries a sorting layer for the scene's author; nothing reads it.
class AssignSortingLayer final : public ComponentOf<AssignSortingLayer> {
 public:
  static constexpr const char* kTypeName = "AssignSortingLayer";
  std::string SortingLayer = "Default";
  void DeclareFields(FieldVisitor& f) override { f.Field("SortingLayer", SortingLayer); }
};

}  // namespace murkwell
