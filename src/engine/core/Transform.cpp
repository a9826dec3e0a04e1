/*
 * Keeps each object's local pose and derives the world pose when it is asked for. Local setters
 * end in MarkDirty, which flags the whole subtree, and localToWorldMatrix rebuilds a flagged
 * matrix on its next read. World setters convert into the parent's space and then go through the
 * local ones. SetParent and SetSiblingIndex keep parent_ and the parent's children_ list in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

void Transform::MarkDirty() {
  dirty_ = true;
  ++version_;
  // Every descendant's cached matrix contains this one, so all are flagged. There is no early exit
  // for one already dirty: version_ must rise on each move, even if nobody read the matrix in
  // between.
  for (GameObject* c : children_) c->transform().MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
  if (p == localPosition_) return;
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalEulerAngles(Vector3 e) {
  if (e == localEuler_) return;
  localEuler_ = e;
  MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
  if (s == localScale_) return;
  localScale_ = s;
  MarkDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    Matrix4 local = Matrix4::TRS(localPosition_, localEuler_, localScale_);
    // The parent's call refreshes any dirty ancestors first, up to the root.
    world_ = parent_ ? parent_->transform().localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  const Matrix4& m = localToWorldMatrix();
  // Elements 12 to 14 hold the matrix's translation.
  return {m.m[12], m.m[13], m.m[14]};
}

Vector3 Transform::eulerAngles() const {
  Vector3 e = localEuler_;
  for (GameObject* p = parent_; p; p = p->transform().parent_) e += p->transform().localEuler_;
  return e;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  // Multiplied per axis, ignoring rotation: 3 under a parent of 2 gives 6.
  for (GameObject* p = parent_; p; p = p->transform().parent_) s = Vector3::Scale(s, p->transform().localScale_);
  return s;
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->transform().InverseTransformPoint(p) : p);
}

void Transform::SetEulerAngles(Vector3 e) {
  // Undoes the sum in eulerAngles: world 45 under a parent at 30 stores 15.
  SetLocalEulerAngles(parent_ ? e - parent_->transform().eulerAngles() : e);
}

void Transform::Translate(Vector3 d) { SetPosition(position() + d); }
void Transform::Rotate(Vector3 d) { SetLocalEulerAngles(localEuler_ + d); }

Vector3 Transform::up() const {
  float z = eulerAngles().z * kDeg2Rad;
  return {-std::sin(z), std::cos(z), 0};
}
Vector3 Transform::right() const {
  float z = eulerAngles().z * kDeg2Rad;
  return {std::cos(z), std::sin(z), 0};
}

Transform* Transform::parent() const { return parent_ ? &parent_->transform() : nullptr; }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* np = newParent ? newParent->gameObject() : nullptr;
  if (np == parent_ || np == owner_) return;
  // A loop in the parent chain would leave the upward walks without an end.
  for (GameObject* a = np; a; a = a->transform().parent_)
    if (a == owner_) return;  // refusing a cycle
  // Read before relinking, since all three depend on parent_.
  Vector3 wp = position(), we = eulerAngles(), ws = lossyScale();
  bool wasActive = owner_->activeInHierarchy();
  if (parent_) {
    auto& sib = parent_->transform().children_;
    sib.erase(std::remove(sib.begin(), sib.end(), owner_), sib.end());
  }
  parent_ = np;
  owner_->engine().HierarchyChanged();
  if (np) np->transform().children_.push_back(owner_);
  // Needed even if the setters below find nothing to change, because the new parent alone alters
  // the world matrix.
  MarkDirty();
  if (worldPositionStays) {
    SetPosition(wp);
    SetEulerAngles(we);
    Vector3 ps = np ? np->transform().lossyScale() : Vector3{1, 1, 1};
    // A parent axis scaled to 0 cannot be divided out, so the world value is kept.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  bool nowActive = owner_->activeInHierarchy();
  if (wasActive != nowActive) owner_->engine().ActiveChanged(owner_, nowActive);
}

Transform* Transform::GetChild(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return &children_[static_cast<size_t>(i)]->transform();
}

Transform* Transform::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (GameObject* c : children_) {
    if (c->IsDestroyed() || c->name() != head) continue;
    if (slash == std::string_view::npos) return &c->transform();
    // A miss here moves on to the next child of the same name.
    if (Transform* t = c->transform().Find(path.substr(slash + 1))) return t;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->transform().children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), owner_) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->transform().children_;
  sib.erase(std::remove(sib.begin(), sib.end(), owner_), sib.end());
  // Clamped after the removal, so the index counts the other siblings: moving A to 1 in A B C
  // gives B A C.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, owner_);
  ++version_;
}
// Far above a real child count; the clamp turns it into the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

uint32_t Transform::version() const { return version_; }

}  // namespace engine
