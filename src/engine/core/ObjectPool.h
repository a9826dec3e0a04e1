#pragma once
// Pools of inactive template copies. Get activates one under a parent at a local
// pose; Recycle deactivates it and keeps it for the next Get.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

class ObjectPool {
 public:
  ObjectPool() = default;
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  ~ObjectPool();

  // Makes `count` inactive copies of the template under `holder` (may be null).
  void CreatePool(const GameObject* prefab, int count, GameObject* holder = nullptr);
  // Grows by one copy when every copy is in use.
  GameObject* Get(const GameObject* prefab, GameObject* parent, Vector3 localPosition, Vector3 localEuler);
  void Recycle(GameObject* obj);
  void RecycleAll(const GameObject* prefab);
  void RecycleAll();
  int FreeCount(const GameObject* prefab) const;
  int InUseCount(const GameObject* prefab) const;
  bool Owns(const GameObject* obj) const;

 private:
  struct Entry {
    Ref<GameObject> object;
    bool inUse = false;
  };
  struct Pool {
    const GameObject* prefab = nullptr;
    Ref<GameObject> prefabRef;
    Ref<GameObject> holder;
    std::vector<Entry> entries;
  };
  Pool* FindPool(const GameObject* prefab);
  const Pool* FindPool(const GameObject* prefab) const;
  GameObject* MakeCopy(Pool& pool);

  std::vector<Pool> pools_;
};

}  // namespace engine
