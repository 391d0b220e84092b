#pragma once
// Frame animation: named states of sprite frames shown at a rate, looping, or handing over to a
// next state when their last frame is done. Playing a state always starts it from its first
// frame. The animator shows its current frame on the SpriteRenderer of its object.
//
// States come from the painter's animations.json (beside atlas.json) by the authored controller
// name, the look ("Fish/Herring/Small"):
//   {"Fish/Herring/Small": {"Move_01": {"frames": ["Fish/Herring/Small/Move_01_0", ...],
//                                       "fps": 8, "loop": true},
//                           "Eat_01": {"frames": [...], "fps": 14, "loop": false, "next": "Move_01"}}}
// or are built in code (AnimatorController::AddState).
//
// Timing: a state played during a frame shows its first frame in that frame's drawing; from the
// next frame on it advances by each frame's game time (real time when unscaledTime is set), times
// speed. With n frames at f fps, frame i shows while i/f <= t < (i+1)/f; a non-looping state ends
// at t = n/f, raises stateFinished and goes on in its next state (the overshoot carried over) or,
// without a next state, holds its last frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"  // the component lookups of Component.h are defined there
#include "platform/Event.h"
#include "platform/render/Sprite.h"

namespace murkwell {

class SpriteRenderer;

struct AnimationState {
  std::string name;
  std::vector<std::string> frameNames;
  std::vector<const Sprite*> frames;  // resolved from frameNames (nullptr for unknown names)
  float fps = 12;
  bool loop = true;
  std::string next;  // for a non-looping state: the state that follows ("" holds the last frame)

  float length() const { return fps > 0 ? static_cast<float>(frames.size()) / fps : 0; }
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const std::vector<AnimationState>& states() const { return states_; }
  const AnimationState* Find(std::string_view state) const;
  // Adds (or replaces) a state; frame sprites are looked up by name in the atlas.
  AnimationState& AddState(std::string name, std::vector<std::string> frames, float fps, bool loop,
                           std::string next = {});
  // The state an animator starts in when none is authored: the first looping state by name, or
  // the first state.
  const AnimationState* DefaultState() const;

  // The look's states from the animations index of the sprite folder, read once. nullptr when the
  // look is unknown (logged once) or the index can't be read (logged with the file name).
  static std::shared_ptr<const AnimatorController> Load(std::string_view look);
  // Forgets what was read (tests; the next Load reads the index again).
  static void ClearCache();
  // Changes whenever a state is added or replaced; no two controllers share a value other than 0
  // (one with no states), so an animator can keep the state it found until this moves.
  std::uint64_t revision() const { return revision_; }

 private:
  std::string name_;
  std::vector<AnimationState> states_;
  std::uint64_t revision_ = 0;
};

class Animator final : public ComponentOf<Animator> {
 public:
  static constexpr const char* kTypeName = "Animator";

  // --- authored fields -----------------------------------------------------------------------
  std::string controllerName;   // "controller": the look whose states are loaded
  std::string entryState;       // the state played on enable; empty: the controller's default
  float speed = 1;
  bool unscaledTime = false;    // advance on real time, ignoring the time scale

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const;

  // Plays `state` from its first frame. An unknown state is logged and changes nothing.
  void Play(std::string_view state);
  bool HasState(std::string_view state);
  // The current state's name ("" before any state plays).
  const std::string& currentStateName() const;
  bool IsInState(std::string_view state) const { return currentStateName() == state; }
  float stateTime() const { return static_cast<float>(time_); }  // seconds into the current state
  // Progress through the current state: 0 at its start, 1 at its end (loops keep counting up).
  float normalizedTime() const;
  int frameIndex() const { return frame_; }
  const Sprite* currentSprite() const;

  // A non-looping state reached its end (raised with its name, before the hand-over).
  Event<const std::string&> stateFinished;

  // Moves the animation on by `seconds` of its clock (before speed). The front end calls it once
  // per frame for every enabled animator.
  void Advance(float seconds);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~Animator() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  friend class Renderer;
  // The front end's per-frame call: skips the frame a state was played in.
  void Tick(float scaledDelta, float realDelta);
  void EnsureController();
  void EnterEntryState();
  void Enter(const AnimationState* state, double time);
  void Show();
  const AnimationState* Current() const {
    const AnimatorController* c = controller_.get();
    if (c && found_.controller == c && found_.revision == c->revision() && !state_.empty()) return found_.state;
    return LookUpCurrent();
  }
  const AnimationState* LookUpCurrent() const;

  void StateChanged() { found_.controller = nullptr; }

  std::shared_ptr<const AnimatorController> controller_;
  std::string state_;
  double time_ = 0;
  int frame_ = 0;
  int playedFrame_ = -1;  // the engine frame of the last Play (that frame doesn't advance)
  bool holding_ = false;  // a finished state without a next one, resting on its last frame
  std::string triedName_;  // the controller name last looked up (a missing one is asked once)
  // Current()'s answer for state_ in controller_ at its revision (a name lookup a frame is
  // otherwise several string compares per animator), and the sprite renderer Show writes to, for
  // the object's components as they were.
  mutable struct {
    const AnimatorController* controller = nullptr;
    std::uint64_t revision = 0;
    const AnimationState* state = nullptr;
  } found_;
  struct {
    const GameObject* object = nullptr;
    std::uint64_t componentsVersion = 0;
    SpriteRenderer* renderer = nullptr;
  } renderer_;
};

}  // namespace murkwell
