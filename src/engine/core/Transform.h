#pragma once
// Position, Euler rotation (degrees) and scale of a scene object relative to its
// parent. World rotation is the sum of Euler angles up the chain, exact for the
// z-only turns of a 2D game.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  Vector3 localPosition() const { return localPosition_; }
  Vector3 localEulerAngles() const { return localEuler_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p);
  void SetLocalEulerAngles(Vector3 e);
  void SetLocalScale(Vector3 s);

  Vector3 position() const;
  Vector3 eulerAngles() const;
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetEulerAngles(Vector3 e);
  void Translate(Vector3 delta);  // in world space
  void Rotate(Vector3 eulerDelta);  // local

  // Direction of the local y axis in world space (where a nose-up sprite points).
  Vector3 up() const;
  Vector3 right() const;

  const Matrix4& localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint(world); }

  Transform* parent() const;
  // Keeps the world pose by default, as an editor re-parent does.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  Transform* Find(std::string_view childName) const;  // direct children, or a "a/b" path
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  const std::vector<GameObject*>& children() const { return children_; }

  // Bumped whenever this transform or an ancestor moves; renderers cache on it.
  uint32_t version() const;

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();

  GameObject* owner_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vector3 localPosition_{};
  Vector3 localEuler_{};
  Vector3 localScale_{1, 1, 1};
  mutable Matrix4 world_{};
  mutable bool dirty_ = true;
  uint32_t version_ = 1;
};

}  // namespace engine
