/*
 * Checks how item ids become storage keys and how an item's lock state is read, changed and saved.
 * The lock test reads the live state through LockManager, then opens a second Settings on the
 * run's data folder to see what has reached disk. ServiceRun must exist before LockManager or
 * GameIO is used.
 */
#include "vrellib/LockManager.h"

#include <gtest/gtest.h>

#include "engine/services/Settings.h"
#include "vrellib/GameIO.h"
#include "vrellib/ServiceRun.h"

using vreltest::ServiceRun;

namespace {

TEST(LockManager, ItemKeysHaveAtLeastTwoDigits) {
  struct Case {
    int id;
    const char* key;
  };
  // The padding counts digits and not the sign: -7 gives "item_-07", where a plain two-character
  // width would give "item_-7".
  const Case cases[] = {{7, "item_07"}, {0, "item_00"}, {42, "item_42"}, {123, "item_123"}, {-7, "item_-07"}};
  for (const Case& c : cases) EXPECT_EQ(vrel::LockManager::KeyOf(c.id), c.key);
}

TEST(LockManager, OnlyAStoredOneUnlocksAndUnlockingWaitsForSave) {
  ServiceRun run;
  vrel::LockManager* locks = vrel::LockManager::GetInstance();
  // Item 1 has no stored value and item 2 holds 2, so a test for "not zero" would wrongly unlock
  // item 2.
  vrel::GameIO::SetInt("item_02", 2);
  EXPECT_FALSE(locks->IsItemUnLock(1));
  EXPECT_FALSE(locks->IsItemUnLock(2));
  locks->UnLockItem(1);
  EXPECT_TRUE(locks->IsItemUnLock(1));
  EXPECT_FALSE(engine::Settings(run.DataDir()).Has("item_01"));
  locks->Save();
  EXPECT_EQ(engine::Settings(run.DataDir()).GetInt("item_01", 0), 1);
}

}  // namespace
