#pragma once
// Small helpers on a transform, one per quantity and axis. The odd spellings (AddLoacal...) are
// the names the game code has always used.

#include <vector>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace murkwell {

class TransformExtension {
 public:
  // World position.
  static void SetPosition(Transform& t, Vector3 v);
  static void SetPositionX(Transform& t, float x);
  static void SetPositionY(Transform& t, float y);
  static void SetPositionZ(Transform& t, float z);
  static void AddPosition(Transform& t, Vector3 v);
  static void AddPositionX(Transform& t, float x);
  static void AddPositionY(Transform& t, float y);
  static void AddPositionZ(Transform& t, float z);
  // Local position.
  static void SetLocalPosition(Transform& t, Vector3 v);
  static void SetLocalPositionX(Transform& t, float x);
  static void SetLocalPositionY(Transform& t, float y);
  static void SetLocalPositionZ(Transform& t, float z);
  static void AddLoacalPosition(Transform& t, Vector3 v);
  static void AddLoacalPositionX(Transform& t, float x);
  static void AddLoacalPositionY(Transform& t, float y);
  static void AddLoacalPositionZ(Transform& t, float z);
  // Local scale.
  static void SetLocalScale(Transform& t, Vector3 v);
  static void SetLocalScaleX(Transform& t, float x);
  static void SetLocalScaleY(Transform& t, float y);
  static void SetLocalScaleZ(Transform& t, float z);
  static void AddLoacalScale(Transform& t, Vector3 v);
  static void AddLoacalScaleX(Transform& t, float x);
  static void AddLoacalScaleY(Transform& t, float y);
  static void AddLoacalScaleZ(Transform& t, float z);
  // World rotation angles.
  static void SetEulerAngles(Transform& t, Vector3 v);
  static void SetEulerAngleX(Transform& t, float x);
  static void SetEulerAngleY(Transform& t, float y);
  static void SetEulerAngleZ(Transform& t, float z);
  static void AddEulerAngles(Transform& t, Vector3 v);
  static void AddEulerAngleX(Transform& t, float x);
  static void AddEulerAngleY(Transform& t, float y);
  static void AddEulerAngleZ(Transform& t, float z);
  // Local rotation angles.
  static void SetLocalEulerAngles(Transform& t, Vector3 v);
  static void SetLocalEulerAngleX(Transform& t, float x);
  static void SetLocalEulerAngleY(Transform& t, float y);
  static void SetLocalEulerAngleZ(Transform& t, float z);
  static void AddLoacalEulerAngles(Transform& t, Vector3 v);
  static void AddLoacalEulerAngleX(Transform& t, float x);
  static void AddLoacalEulerAngleY(Transform& t, float y);
  static void AddLoacalEulerAngleZ(Transform& t, float z);

  // 90 when `forward` is the up vector, 0 otherwise.
  static float GetForwardDiffPoint(Vector3 forward);
  // The rotation about the depth axis that turns `forward` of `self` towards `target`.
  static Quaternion GetForwardRotation2D(const Transform& self, Vector3 target, Vector3 forward);
  static void LookAt2D(Transform& self, Vector3 target, Vector3 forward);
  static std::vector<GameObject*> GetChildren(const GameObject& object);
};

}  // namespace murkwell
