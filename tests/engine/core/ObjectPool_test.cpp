/*
 * Checks that ObjectPool hands out waiting copies before making new ones, and leaves objects it
 * does not own alone. Woken counts its hooks, which tells a reused copy from a fresh one.
 */
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/core/ObjectPool.h"

using namespace engine;

namespace {
struct Woken : Component {
  ENGINE_COMPONENT(Woken)
 public:
  int awakes = 0, enables = 0;
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
};
}  // namespace

TEST(ObjectPool, ReusesCopiesAndGrowsWhenEmpty) {
  Harness h;
  Engine& e = h.engine();
  GameObject* tmpl = e.CreateTemplate("circle");
  tmpl->AddComponent<Woken>();
  GameObject* parent = e.CreateGameObject("piece");
  parent->transform().SetPosition({0, 10, 0});
  ObjectPool pool;
  pool.CreatePool(tmpl, 2);
  EXPECT_EQ(pool.FreeCount(tmpl), 2);

  GameObject* a = pool.Get(tmpl, parent, {1, 0, 0}, {0, 0, 45});
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->activeInHierarchy());
  // The position given to Get is local to the parent: y 0 under a parent at y 10 gives 10.
  EXPECT_FLOAT_EQ(a->transform().position().y, 10.f);
  EXPECT_FLOAT_EQ(a->transform().localEulerAngles().z, 45.f);
  EXPECT_EQ(a->GetComponent<Woken>()->awakes, 1);

  pool.Recycle(a);
  EXPECT_FALSE(a->activeSelf());
  GameObject* again = pool.Get(tmpl, parent, {}, {});
  EXPECT_EQ(again, a) << "a recycled copy is reused";
  EXPECT_EQ(a->GetComponent<Woken>()->awakes, 1) << "creation hook runs once per copy";
  EXPECT_EQ(a->GetComponent<Woken>()->enables, 2);

  GameObject* b = pool.Get(tmpl, parent, {}, {});
  GameObject* c = pool.Get(tmpl, parent, {}, {});
  EXPECT_NE(b, c);
  // Two copies were made up front, so the third Get had to add one; the pool keeps it, which
  // leaves three free below.
  EXPECT_EQ(pool.InUseCount(tmpl), 3);
  pool.RecycleAll(tmpl);
  EXPECT_EQ(pool.InUseCount(tmpl), 0);
  EXPECT_EQ(pool.FreeCount(tmpl), 3);
}

TEST(ObjectPool, UnknownTemplateAndForeignObject) {
  Harness h;
  ObjectPool pool;
  GameObject* stray = h.engine().CreateGameObject("stray");
  // No pool was created for this object, so Get returns null instead of copying it.
  EXPECT_EQ(pool.Get(stray, nullptr, {}, {}), nullptr);
  pool.Recycle(stray);
  EXPECT_TRUE(stray->activeSelf()) << "an object from no pool is left alone";
}
