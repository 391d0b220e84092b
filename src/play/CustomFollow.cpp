#include "play/CustomFollow.h"

#include <cmath>

#include "play/GameManager.h"
#include "platform/Math.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace murkwell {
namespace {

constexpr float kTopTouchShare = 0.81f;  // touches above this share of the screen height are the HUD's
constexpr float kMinTravel = 0.05f;      // finger travel (world units) below which nothing moves
constexpr float kDragGain = 1.75f;
constexpr float kEdgeMargin = 0.75f;
constexpr float kGlideRate = 5.0f;       // share of the way closed per second

}  // namespace

MURKWELL_REGISTER_COMPONENT(CustomFollow);

void CustomFollow::Start() { DesiredPlayerPosition = transform().position(); }

void CustomFollow::Update() {
  Transform& t = transform();
  const auto& touches = Input::touches();
  const Touch* touch = touches.empty() ? nullptr : &touches.front();

  // Press.
  if (touch && touch->phase == TouchPhase::Began &&
      touch->position.y < kTopTouchShare * static_cast<float>(Screen::height())) {
    LastTouchPos = touch->position;
    _isTouchedBegan = true;
    _lastJoystickX = -t.localScale().x;
    DesiredPlayerPosition = t.position();
  }

  // Release, or the drag leading the desired point around the stage.
  if (touch && (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled)) {
    _isTouchedBegan = false;
  } else if (_isTouchedBegan && touch) {
    if (Camera* cam = Camera::main()) {
      const Vector3 delta = cam->ScreenToWorldPoint({touch->position.x, touch->position.y, 0}) -
                            cam->ScreenToWorldPoint({LastTouchPos.x, LastTouchPos.y, 0});
      if (delta.Magnitude() >= kMinTravel) {
        DesiredPlayerPosition += delta * kDragGain;
        if (GameManager* manager = GameManager::Instance()) {
          const Vector2 h = manager->LimitHorizontal;
          const Vector2 v = manager->LimitVertical;
          DesiredPlayerPosition.x = Clamp(DesiredPlayerPosition.x, h.x + kEdgeMargin, h.y - kEdgeMargin);
          DesiredPlayerPosition.y = Clamp(DesiredPlayerPosition.y, v.x + kEdgeMargin, v.y - kEdgeMargin);
        }
        LastTouchPos = touch->position;
      }
    }
  }

  // The marker sits on the desired point; the object glides after it.
  if (target) target->SetPosition(DesiredPlayerPosition);
  t.SetPosition(Vector3::Lerp(t.position(), DesiredPlayerPosition, Clamp01(kGlideRate * Time::deltaTime())));
}

void CustomFollow::DeclareFields(FieldVisitor& f) { f.Field("target", target); }

}  // namespace murkwell
