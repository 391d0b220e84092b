#pragma once
// A sandbox-only aid: grants the player fish every power-up and hazard in turn, one per interval,
// so each can be watched (and photographed) in play. Only the power-up sandbox scene carries it;
// no stage does. Each grant writes "Sandbox: <what>" to the log.
//
// The steps, in order: speed-up, shield, stun-all (as from the button), mushroom, fury, jellyfish
// sting, puffer needles, ink, poison, bait, then the stage goes dark (the Darkness given is
// enabled) and a light item follows. With a screenshot prefix each step is photographed shortly
// after it starts (relative paths land in the data folder).

#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Object.h"

namespace murkwell {

class Darkness;
class PlayerController;

class SandboxPowerUpTimer : public ComponentOf<SandboxPowerUpTimer> {
 public:
  static constexpr const char* kTypeName = "SandboxPowerUpTimer";

  Ref<PlayerController> _player;     // scene data
  Ref<Darkness> _darkness;           // scene data, may be absent: enabled at the dark step
  TemplateRef _particleStun;         // the stars stun-all hangs on each fish
  TemplateRef _explosion;            // the bang of a mine stun-all sets off
  TemplateRef _spores;               // what the mushroom sends to each bigger fish
  float _startDelay = 3;             // seconds before the first step (after the drop-in)
  float _interval = 2.5f;            // seconds between steps
  std::int32_t _step = 0;            // the next step
  std::string _shotPrefix;           // not empty: a screenshot of each step, "<prefix>_<nn>_<step>.png"
  float _shotDelay = 0.4f;           // seconds after its step a screenshot is taken

  void Start() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  void Grant();
};

}  // namespace murkwell
