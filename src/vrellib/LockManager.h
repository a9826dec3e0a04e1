#pragma once
// Unlocked items of the library's level-based games, one stored flag per item id.
#include <string>

#include "vrellib/NormalSingleton.h"

namespace vrel {

class LockManager : public NormalSingleton<LockManager> {
 public:
  // Made on first use; Init does nothing.
  static LockManager* GetInstance() { return Instance(); }
  void Init() {}

  // True only when the stored flag is exactly 1.
  bool IsItemUnLock(int id) const;
  // Stores the flag without saving.
  void UnLockItem(int id);
  void Save();

  // "item_07", "item_123": the id with at least two digits.
  static std::string KeyOf(int id);
};

}  // namespace vrel
