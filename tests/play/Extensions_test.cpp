#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <vector>

#include "engine/app/Harness.h"
#include "play/Extensions.h"

using orbit::Extensions;

TEST(Extensions, ContainsLayerUsesTheLowFiveBitsOfTheLayer) {
  struct Case {
    uint32_t mask;
    int32_t layer;
    bool expected;
  };
  const Case cases[] = {
      {0b10, 1, true},      {0b10, 0, false},      {0b10, 33, true},  // 33 wraps to bit 1
      {0x80000000u, 31, true}, {0x80000000u, 63, true}, {0xFFFFFFFFu, 5, true},
      {0, 7, false},        {0b1, -32, true},      // -32 keeps low bits 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(Extensions::ContainsLayer(c.mask, c.layer), c.expected) << "mask " << c.mask << " layer " << c.layer;
}

TEST(Extensions, PositionAndRotationShortcutsWorkInWorldSpace) {
  engine::Harness h;
  auto* parent = h.engine().CreateGameObject("parent");
  parent->transform().SetPosition({10, 20, 0});
  parent->transform().SetEulerAngles({0, 0, 30});
  auto* child = h.engine().CreateGameObject("child", parent);
  child->transform().SetPosition({1, 2, 3});
  Extensions::SetX(child, 5);
  Extensions::SetY(child, -4);
  EXPECT_NEAR(Extensions::GetX(child), 5, 1e-4);
  EXPECT_NEAR(Extensions::GetY(child), -4, 1e-4);
  EXPECT_NEAR(child->transform().position().z, 3, 1e-4);
  Extensions::SetRotationZ(child, 90);
  EXPECT_NEAR(child->transform().eulerAngles().z, 90, 1e-3);
  EXPECT_NEAR(child->transform().localEulerAngles().z, 60, 1e-3);
}

TEST(Extensions, ShuffleLeavesShortListsAlone) {
  std::mt19937 rng(7);
  std::vector<int> none;
  Extensions::Shuffle(none, rng);
  EXPECT_TRUE(none.empty());
  std::vector<int> one{42};
  Extensions::Shuffle(one, rng);
  EXPECT_EQ(one, std::vector<int>{42});
  Extensions::Shuffle(one);  // the clock-seeded form too
  EXPECT_EQ(one, std::vector<int>{42});
}

TEST(Extensions, ShuffleKeepsTheElements) {
  std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  Extensions::Shuffle(list);
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// Every order of three elements equally likely: chi-square over the six orders. A shuffle
// that draws from the whole list at every step (a classic bias) fails this by far.
TEST(Extensions, ShuffleIsUniformOverThreeElements) {
  std::mt19937 rng(20240611);
  constexpr int kRuns = 60000;
  std::map<std::vector<int>, int> counts;
  for (int i = 0; i < kRuns; ++i) {
    std::vector<int> list{0, 1, 2};
    Extensions::Shuffle(list, rng);
    ++counts[list];
  }
  ASSERT_EQ(counts.size(), 6u);
  double expected = kRuns / 6.0, chi2 = 0;
  for (auto& [order, n] : counts) chi2 += (n - expected) * (n - expected) / expected;
  // 5 degrees of freedom: 20.52 is the 0.1 % tail.
  EXPECT_LT(chi2, 20.52);
}

TEST(Extensions, ShuffleSwapsTwoElementsAboutHalfTheTime) {
  std::mt19937 rng(99);
  int swapped = 0;
  constexpr int kRuns = 20000;
  for (int i = 0; i < kRuns; ++i) {
    std::vector<int> list{0, 1};
    Extensions::Shuffle(list, rng);
    swapped += list[0] == 1;
  }
  // Four standard deviations of a fair coin over 20000 throws is about 283.
  EXPECT_NEAR(swapped, kRuns / 2, 283);
}
