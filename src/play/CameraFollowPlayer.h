#pragma once
// The stage camera: keeps the player fish inside a 4 x 2 box in the middle of the view and
// follows it with a lag, holds the view inside the stage's edge markers, and slides an optional
// background by a share of its horizontal motion. It also sets the 60 fps target.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class CameraFollowPlayer : public ComponentOf<CameraFollowPlayer> {
 public:
  static constexpr const char* kTypeName = "CameraFollowPlayer";

  // --- fields, in their declared order --------------------------------------------------------
 private:
  Ref<Transform> _player;        // the stage manager's player, at wake
  Vector2 _frameView{4, 2};      // size of the frame box (width, height), world units
  Vector3 _framePosition;        // centre of the frame box
  Vector3 _offsetPositon;        // player position - camera position, at wake
  Vector2 _cameraSize;           // the view's width and height, at wake
  Ref<Transform> _parrallaxBg;   // scene data, may be absent
 public:
  float ParralaxOffset = 0.15f;  // share of the camera's horizontal motion given to the background

  Vector3 FramePosition() const { return _framePosition; }
  Vector2 CameraSize() const { return _cameraSize; }

  void Awake() override;
  void LateUpdate() override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
