#pragma once
// A sandbox-only aid for the creatures sandbox: casts the stage's lure now and then so its
// seekers can be watched, and ends the stage with its closing show (the alien fish, when the
// stage has one) after _clearAfter seconds or when the A key is pressed; each pelican dive is
// written to the log ("Sandbox: the pelican dives"). No stage carries it.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace murkwell {

class SandboxCreatureTimer : public ComponentOf<SandboxCreatureTimer> {
 public:
  static constexpr const char* kTypeName = "SandboxCreatureTimer";

  float _firstCast = 6;     // seconds before the first cast
  float _castEvery = 14;    // seconds between casts
  float _clearAfter = 60;   // seconds before the closing show; 0: only on the key

  void Start() override;
  void Update() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine Casts();
  void Clear();
  float _played = 0;
  bool _diving = false;
};

}  // namespace murkwell
