/*
 * Keeps a list of copies for each template and marks each one as in use or free. Get takes the
 * first free copy that still exists, or makes one, then places and activates it; Recycle reverses
 * that and returns it to the holder. Get needs an earlier CreatePool for the template, and growth
 * only adds entries, which stay in the list even after their object is destroyed.
 */
#include "engine/core/ObjectPool.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

ObjectPool::~ObjectPool() = default;

ObjectPool::Pool* ObjectPool::FindPool(const GameObject* prefab) {
  // The address alone is not enough: the reference must still be live, so a pool whose template is
  // gone is no longer found.
  for (auto& p : pools_)
    if (p.prefab == prefab && p.prefabRef) return &p;
  return nullptr;
}
const ObjectPool::Pool* ObjectPool::FindPool(const GameObject* prefab) const {
  return const_cast<ObjectPool*>(this)->FindPool(prefab);
}

GameObject* ObjectPool::MakeCopy(Pool& pool) {
  GameObject* copy = pool.prefabRef->engine().InstantiateInactive(pool.prefab, pool.holder.Get());
  if (copy) pool.entries.push_back({copy->Self(), false});
  return copy;
}

// Calling this again for a known template adds count more copies to its pool and keeps the first
// holder, ignoring the new one.
void ObjectPool::CreatePool(const GameObject* prefab, int count, GameObject* holder) {
  if (!prefab) {
    LogWarning("pool: no template");
    return;
  }
  Pool* pool = FindPool(prefab);
  if (!pool) {
    pools_.push_back(Pool{prefab, prefab->Self(), holder ? holder->Self() : Ref<GameObject>(), {}});
    // The pointer into pools_ holds only until the next push_back, which may move the elements.
    pool = &pools_.back();
  }
  pool->entries.reserve(pool->entries.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) MakeCopy(*pool);
}

GameObject* ObjectPool::Get(const GameObject* prefab, GameObject* parent, Vector3 localPosition, Vector3 localEuler) {
  Pool* pool = FindPool(prefab);
  if (!pool) {
    static LogThrottle throttle;  // a spawner asks every frame
    throttle.Warning(std::string("pool: no pool for ") + (prefab ? prefab->name() : std::string("none")));
    return nullptr;
  }
  GameObject* obj = nullptr;
  for (auto& e : pool->entries) {
    if (e.inUse) continue;
    if (!e.object) continue;  // destroyed behind the pool's back
    e.inUse = true;
    obj = e.object.Get();
    break;
  }
  if (!obj) {
    obj = MakeCopy(*pool);
    if (!obj) return nullptr;
    // MakeCopy appends the new entry as free, so the last one is the copy just made. With three
    // copies all in use, a fourth Get marks entries[3] here.
    pool->entries.back().inUse = true;
  }
  obj->transform().SetParent(parent ? &parent->transform() : nullptr, false);
  obj->transform().SetLocalPosition(localPosition);
  obj->transform().SetLocalEulerAngles(localEuler);
  // Activation comes last, so the object already has its parent and pose when it becomes active.
  obj->SetActive(true);
  return obj;
}

// Searches every pool by object, so the caller does not have to name the template.
void ObjectPool::Recycle(GameObject* obj) {
  if (!obj) return;
  for (auto& p : pools_)
    for (auto& e : p.entries)
      if (e.object.Get() == obj) {
        obj->SetActive(false);
        obj->transform().SetParent(p.holder ? &p.holder->transform() : nullptr, false);
        e.inUse = false;
        return;
      }
  LogWarning("pool: recycle of an object from no pool: " + obj->name());
}

void ObjectPool::RecycleAll(const GameObject* prefab) {
  Pool* pool = FindPool(prefab);
  if (!pool) return;
  for (auto& e : pool->entries)
    if (e.inUse && e.object) Recycle(e.object.Get());
}

// Walks the pools directly instead of through FindPool, so it also reaches copies whose template
// is gone, which the overload above skips.
void ObjectPool::RecycleAll() {
  for (auto& p : pools_)
    for (auto& e : p.entries)
      if (e.inUse && e.object) Recycle(e.object.Get());
}

// Destroyed copies count as neither free nor in use, so the two counts can add up to less than the
// number of entries.
int ObjectPool::FreeCount(const GameObject* prefab) const {
  const Pool* pool = FindPool(prefab);
  int n = 0;
  if (pool)
    for (auto& e : pool->entries) n += (!e.inUse && e.object) ? 1 : 0;
  return n;
}

int ObjectPool::InUseCount(const GameObject* prefab) const {
  const Pool* pool = FindPool(prefab);
  int n = 0;
  if (pool)
    for (auto& e : pool->entries) n += (e.inUse && e.object) ? 1 : 0;
  return n;
}

bool ObjectPool::Owns(const GameObject* obj) const {
  for (auto& p : pools_)
    for (auto& e : p.entries)
      if (e.object.Get() == obj) return true;
  return false;
}

}  // namespace engine
