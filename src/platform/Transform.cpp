/*
 * Keeps a transform's place in the scene tree and turns its local values into world values on
 * demand. The update methods work in stages, first the local matrix, then the world matrix and
 * position, then world rotation and scale, and the world stages bring the parent up to date first.
 * World setters convert into the parent's space and go through the local setters, which mark the
 * caches. SetParent and SetSiblingIndex move the owning pointer between or within child lists and
 * report it with TreeChanged.
 */
#include "platform/Transform.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(Transform);

namespace {
// A parent flattened to 0 on an axis gives a local scale of 0 there instead of infinity or NaN.
float SafeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
float Normalize(float degrees) {
  // fmod keeps the sign of its input: -450 leaves -90, which becomes 270.
  float a = std::fmod(degrees, 360.0f);
  return a < 0 ? a + 360.0f : a;
}
}  // namespace

Vector3 Transform::localEulerAngles() const {
  return {Normalize(localEuler_.x), Normalize(localEuler_.y), Normalize(localEuler_.z)};
}

Transform* Transform::parent() const {
  GameObject* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

// Clears only the world flag. local_ stays good, so a child of a moved parent just redoes the
// product; the turn and inverse flags are reset by the next UpdateWorld.
void Transform::Invalidate() const {
  worldValid_ = false;
  for (const auto& child : gameObject().children()) {
    const Transform& t = child->transform();
    if (t.worldValid_) t.Invalidate();
  }
}

void Transform::UpdateLocal() const {
  if (!localDirty_) return;
  if (rotationDirty_) {  // a move alone keeps the rotation
    localRotation_ = Quaternion::Euler(localEuler_);
    rotationDirty_ = false;
  }
  local_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  localDirty_ = false;
}

void Transform::UpdateWorld() const {
  if (worldValid_) return;
  UpdateLocal();
  if (const Transform* p = parent()) {
    p->UpdateWorld();
    world_ = p->world_ * local_;
    worldPosition_ = p->world_.MultiplyPoint(localPosition_);
  } else {
    world_ = local_;
    worldPosition_ = localPosition_;
  }
  worldValid_ = true;
  // Both caches were built from the old world values. Since they are cleared only here, their
  // readers must call UpdateWorld before testing the flags.
  turnValid_ = false;
  inverseValid_ = false;
}

void Transform::UpdateWorldTurn() const {
  UpdateWorld();
  if (turnValid_) return;
  // UpdateWorld made localRotation_ and brought the parent up to date.
  if (const Transform* p = parent()) {
    p->UpdateWorldTurn();
    worldRotation_ = p->worldRotation_ * localRotation_;
    worldScale_ = Vector3::Scale(p->worldScale_, localScale_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  turnValid_ = true;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
  UpdateWorld();
  if (!inverseValid_) {  // a parent's inverse is asked for each move of a child
    worldInverse_ = world_.Inverse();
    inverseValid_ = true;
  }
  return worldInverse_;
}

Vector3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}

void Transform::SetPosition(Vector3 world) {
  Transform* p = parent();
  SetLocalPosition(p ? p->worldToLocalMatrix().MultiplyPoint(world) : world);
}

Quaternion Transform::rotation() const {
  UpdateWorldTurn();
  return worldRotation_;
}

// UpdateWorldTurn computes world = parent * local, so the parent's inverse has to stand on the
// left to get the local rotation back.
void Transform::SetRotation(Quaternion world) {
  Transform* p = parent();
  SetLocalRotation(p ? p->rotation().Inverse() * world : world);
}

Vector3 Transform::lossyScale() const {
  UpdateWorldTurn();
  return worldScale_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& self = gameObject();
  if (newParent == parent()) return;
  if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
    Log::Error("Transform.SetParent: '" + self.name() + "' can't become a child of its own descendant");
    return;
  }
  // These are read before the detach, while parent() still leads to the old parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  Scene* oldScene = self.scene();

  Engine& engine = Engine::Current();
  // From here the local unique_ptr is the object's only owner until it enters a list; returning in
  // between would destroy the object.
  std::unique_ptr<GameObject> owned = engine.DetachFromOwner(self);
  if (!owned) return;
  if (newParent) {
    GameObject& p = newParent->gameObject();
    self.parent_ = &p;
    self.scene_ = nullptr;
    p.children_.push_back(std::move(owned));
  } else {
    // An object moved to the top level stays in the scene it came from, and the active scene is
    // used only when it had none.
    Scene* scene = oldScene ? oldScene : &engine.activeScene();
    self.parent_ = nullptr;
    self.scene_ = scene;
    scene->roots_.push_back(std::move(owned));
  }
  self.TreeChanged();
  // The parent changed without any local value changing, so no setter has marked the world values
  // yet.
  Invalidate();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = newParent ? newParent->lossyScale() : Vector3::One();
    // World scale 6 under a parent scale of 2 becomes local scale 3.
    SetLocalScale({SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y), SafeDivide(worldScale.z, ps.z)});
  }
  bool shouldBeLive = newParent ? newParent->gameObject().live_ : true;
  // An object that isn't live yet becomes live when it lands at the top level or under a live
  // parent; otherwise only its activation is worked out again.
  if (shouldBeLive && !self.live_) {
    engine.MakeLive(self, nullptr);
  } else {
    engine.RefreshActivation(self);
  }
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform& Transform::GetChild(int index) const { return gameObject().children().at(index)->transform(); }

// Recurses one path segment at a time. If the first child named "a" has no "b", "a/b" goes on to
// the next child named "a". Destroyed children are passed over.
Transform* Transform::Find(std::string_view path) const {
  std::string_view head = path;
  std::string_view rest;
  if (auto slash = path.find('/'); slash != std::string_view::npos) {
    head = path.substr(0, slash);
    rest = path.substr(slash + 1);
  }
  for (auto& child : gameObject().children()) {
    if (child->IsDestroyed() || child->name() != head) continue;
    if (rest.empty()) return &child->transform();
    if (Transform* t = child->transform().Find(rest)) return t;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  GameObject& self = gameObject();
  const auto& list = self.parent() ? self.parent()->children() : self.scene()->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &self) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  GameObject& self = gameObject();
  auto& list = self.parent() ? self.parent()->children_ : self.scene()->roots_;
  int from = GetSiblingIndex();
  // The index counts positions after the removal, so size - 1 is the end: in A B C D, moving B to
  // 2 gives A C B D.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  auto owned = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(owned));
  self.TreeChanged();  // only its own tree moved against the rest
}

void Transform::SetAsLastSibling() {
  GameObject& self = gameObject();
  const auto& list = self.parent() ? self.parent()->children() : self.scene()->roots_;
  SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

// The walk starts at this transform, so it counts as a child of itself; SetParent relies on the
// walk to keep cycles out of the tree.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &other) return true;
  return false;
}

void Transform::DeclareFields(FieldVisitor& f) {
  rotationDirty_ = true;  // a loader may write the fields
  // The marking comes before the visitor runs, so it holds only if nothing reads the transform
  // between the Field calls.
  LocalChanged();
  f.Field("position", localPosition_);
  f.Field("rotation", localEuler_);
  f.Field("scale", localScale_);
}

}  // namespace murkwell
