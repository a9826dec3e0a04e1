/*
 * Keeps each item's unlocked state as an integer in GameIO under a key built from its id, with no
 * copy in memory, so reads go to GameIO too.
 */
#include "vrellib/LockManager.h"

#include <cstdint>

#include "vrellib/GameIO.h"

namespace vrel {

bool LockManager::IsItemUnLock(int id) const { return GameIO::GetInt(KeyOf(id), 0) == 1; }

void LockManager::UnLockItem(int id) { GameIO::SetInt(KeyOf(id), 1); }

void LockManager::Save() { GameIO::Save(); }

std::string LockManager::KeyOf(int id) {
  // Padded after the sign, as "-07".
  std::int64_t magnitude = id < 0 ? -static_cast<std::int64_t>(id) : id;
  // Widened before negating because the lowest int has no positive int. For -7 the digits "7"
  // become "07" and the key "item_-07".
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return std::string("item_") + (id < 0 ? "-" : "") + digits;
}

}  // namespace vrel
