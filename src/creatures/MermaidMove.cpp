/*
 * Swims the mermaid to a goal on the x axis while a countdown drops pearls, then asks the stage
 * for its clear layout after a short wait. Start prepares the inactive pearl template that
 * SpawnAPearl copies. Update drives everything while _shouldUpdate is set, and arriving clears it,
 * so pearls not yet dropped by then stay undropped.
 */
#include "creatures/MermaidMove.h"

#include "creatures/StageState.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/data/Resources.h"
#include "platform/render/SpriteRenderer.h"

namespace murkwell {
namespace {
constexpr Vector3 kPearlDrop{3, -10, 0};   // how far a pearl sinks
constexpr float kPearlDropSeconds = 2;
constexpr float kPearlPopSeconds = 0.35f;  // its growing and fading in
}  // namespace

MURKWELL_REGISTER_COMPONENT(MermaidMove);

void MermaidMove::DeclareFields(FieldVisitor& f) {
  f.Field("_toPosition", _toPosition);
  f.Field("_moveSpeed", _moveSpeed);
  f.Field("_totalPearl", _totalPearl, Limits::AtLeast(0));
  f.Field("_durationSpawnPearl", _durationSpawnPearl, Limits::Above(0));
  f.Field("_pearlPrefaps", _pearlPrefaps);
}

void MermaidMove::SetToPosition() { _toPosition = transform().position(); }

void MermaidMove::Start() {
  _shouldUpdate = true;
  // The first pearl after this many seconds (at once when she starts at or past her goal).
  _countTime = _totalPearl > 0 ? (_toPosition.x - transform().position().x) / static_cast<float>(_totalPearl) : 0;

  Vector3 at{0, 0, 0};
  if (_pearlPrefaps) {
    // The authored template's place has to be read before the object is destroyed.
    at = _pearlPrefaps->transform().localPosition();
    Destroy(*_pearlPrefaps);
  }
  // Emptied first, so that a failed load leaves no template and SpawnAPearl drops nothing.
  _pearlPrefaps.reset();
  if (GameObject* pearl = Resources::Load(kPearlTemplate)) {
    GameObject& copy = Instantiate(*pearl, &transform());
    copy.transform().SetLocalPosition(at);
    copy.SetActive(false);
    _pearlPrefaps = copy;
  } else {
    Log::Error(std::string("MermaidMove on '") + name() + "': no template " + kPearlTemplate + "; she drops no pearls");
  }
}

void MermaidMove::Update() {
  if (!_shouldUpdate) return;
  const float dt = Time::deltaTime();

  // 1. Swim.
  transform().SetPosition(transform().position() + _moveSpeed * dt);

  // 2. Arrived: the clear layout a moment later.
  const float x = transform().position().x;
  // Compares by direction of travel, so a frame that steps past the goal still counts as arriving.
  if ((_moveSpeed.x < 0 && x <= _toPosition.x) || (_moveSpeed.x >= 0 && x >= _toPosition.x)) {
    _shouldUpdate = false;
    // Queued once, since _shouldUpdate is already false. Being targeted at her, the wait is killed
    // if she is disabled, and the layout is then not asked for from here.
    Tweens::CreateSequence()
        .AppendInterval(kClearLayoutDelay)
        .AppendCallback([] {
          if (StageState* stage = StageState::Current()) stage->ClearLayoutAsked();
        })
        .SetTarget(this);
  }

  // 3. The next pearl.
  _countTime -= dt;
  if (_countTime <= 0) {
    // Restarts from the full interval whatever the overshoot, so one frame drops at most one
    // pearl.
    _countTime = _durationSpawnPearl;
    SpawnAPearl();
  }
}

void MermaidMove::SpawnAPearl() {
  _totalPearl -= 1;
  // The count falls before the test: with 10 to drop, the tenth call leaves 0 and still drops, the
  // eleventh leaves -1 and stops here.
  if (_totalPearl < 0 || !_pearlPrefaps) return;
  Transform& model = _pearlPrefaps->transform();
  GameObject& pearl = Instantiate(*_pearlPrefaps, transform().parent());
  Transform& t = pearl.transform();
  t.SetPosition(model.position());
  // The world scale includes the mermaid's own, which the pearl would lose as her sibling.
  const Vector3 size = model.lossyScale();
  t.SetLocalScale({0, 0, 0});
  pearl.SetActive(true);

  // Targeted at the pearl, so that disabling the mermaid does not stop pearls already sinking. One
  // dropped at (1, 4) ends at (4, -6).
  Tweens::Move(t, t.position() + kPearlDrop, kPearlDropSeconds).SetEase(Ease::InQuad).SetTarget(&pearl);
  Tweens::Scale(t, size, kPearlPopSeconds).SetTarget(&pearl);
  if (SpriteRenderer* sprite = pearl.GetComponent<SpriteRenderer>()) {
    Color c = sprite->color();
    c.a = 0;
    sprite->SetColor(c);
    Ref<SpriteRenderer> shown = sprite;
    // Without a renderer the getter gives the end value, 1. The setter reads the colour afresh and
    // changes only its opacity.
    Tweens::To([shown] { return shown ? shown->color().a : 1.0f; },
               [shown](float a) {
                 if (!shown) return;
                 Color now = shown->color();
                 now.a = a;
                 shown->SetColor(now);
               },
               1.0f, kPearlPopSeconds)
        .SetTarget(&pearl);
  }
}

void MermaidMove::OnDisable() { Tweens::Kill(this); }

}  // namespace murkwell
