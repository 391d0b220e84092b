#include "play/CameraFollowPlayer.h"

#include <algorithm>

#include "platform/FrameRate.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(CameraFollowPlayer);

namespace {
constexpr Vector2 kFrameView{4, 2};
// Share of the remaining way to the goal the camera covers each frame.
constexpr float kFollowPerFrame = 0.1f;
constexpr int kTargetFrameRate = 60;
}  // namespace

void CameraFollowPlayer::Awake() {
  _frameView = kFrameView;

  GameManager* manager = GameManager::Instance();
  PlayerController* player = manager ? manager->Player() : nullptr;
  if (player) {
    _player = &player->transform();
  } else {
    Log::Warning("CameraFollowPlayer '" + gameObject().name() + "': the stage has no player; the camera stays put");
  }

  // Camera and player keep the offset they were placed with, so the camera's first goal is
  // where it already stands.
  const Vector3 playerPos = _player ? _player->position() : transform().position();
  _framePosition = playerPos;
  _offsetPositon = playerPos - transform().position();

  if (Camera* camera = GetComponent<Camera>()) {
    _cameraSize = camera->viewSize();
  } else {
    Log::Warning("CameraFollowPlayer '" + gameObject().name() + "' has no Camera; its view counts as empty");
  }

  FrameRate::SetTarget(kTargetFrameRate);
}

void CameraFollowPlayer::LateUpdate() {
  if (!_player) return;
  GameManager* manager = GameManager::Instance();
  if (!manager) return;

  const float left = manager->LimitHorizontal.x, right = manager->LimitHorizontal.y;
  const float bottom = manager->LimitVertical.x, top = manager->LimitVertical.y;
  const Vector3 p = _player->position();
  const float halfW = _frameView.x * 0.5f, halfH = _frameView.y * 0.5f;
  Vector3& frame = _framePosition;
  const Vector3& offset = _offsetPositon;

  // Vertical: the box moves only when the player pushes against its top or bottom, and no
  // further than keeps the view's edge on the stage's top or bottom marker.
  if (p.y > frame.y + halfH) frame.y = std::min(p.y - halfH, offset.y + top - _cameraSize.y * 0.5f);
  if (p.y < frame.y - halfH) frame.y = std::max(p.y + halfH, offset.y + bottom + _cameraSize.y * 0.5f);

  // Horizontal, the same against the left and right markers.
  if (p.x < frame.x - halfW) frame.x = std::max(p.x + halfW, offset.x + left + _cameraSize.x * 0.5f);
  if (p.x > frame.x + halfW) frame.x = std::min(p.x - halfW, offset.x + right - _cameraSize.x * 0.5f);

  // The camera eases a tenth of the way to its goal each frame; its depth stays.
  const Vector3 goal = frame - offset;
  Vector3 camera = transform().position();
  const float x0 = camera.x;
  camera.x += (goal.x - camera.x) * kFollowPerFrame;
  camera.y += (goal.y - camera.y) * kFollowPerFrame;
  transform().SetPosition(camera);

  // The background slides by a share of the camera's horizontal step.
  if (_parrallaxBg) {
    Vector3 bg = _parrallaxBg->position();
    bg.x += ParralaxOffset * (camera.x - x0);
    _parrallaxBg->SetPosition(bg);
  }
}

void CameraFollowPlayer::DeclareFields(FieldVisitor& f) {
  f.Field("_parrallaxBg", _parrallaxBg);
  f.Field("ParralaxOffset", ParralaxOffset);
}

}  // namespace murkwell
