// The coins sandbox bursts its coins out as a ring: five frames after a burst every coin is
// well away from the start point, each on its own spoke round the whole circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "scenes/sandbox/SandboxScenes.h"
#include "vrellib/CoinFlyController.h"

namespace orbit {
namespace {

TEST(CoinsScene, ABurstReadsAsARing) {
  engine::Random::SetRunSeed(7);  // the speeds and pulls drawn repeat
  engine::Harness h;
  BuildCoinsScene(h.engine(), false);
  auto flying = [] {
    std::vector<engine::GameObject*> out;
    if (auto* flyer = vrel::CoinFlyController::Instance())
      for (auto& ref : flyer->coin_list)
        if (engine::GameObject* coin = ref.Get(); coin && coin->activeSelf()) out.push_back(coin);
    return out;
  };
  int frames = 0;
  while (flying().empty() && frames++ < 120) h.Step();
  ASSERT_EQ(flying().size(), 60u) << "the first burst, FlyCoin(100)";
  for (int i = 0; i < 5; ++i) h.Step();

  const std::vector<engine::GameObject*> coins = flying();
  ASSERT_EQ(coins.size(), 60u) << "none has reached the wallet yet";
  std::vector<double> angles, distances;
  for (engine::GameObject* coin : coins) {
    const engine::Vector3 p = coin->transform().position();
    const double dx = p.x, dy = p.y + 5;  // the burst starts at (0, -5)
    distances.push_back(std::hypot(dx, dy));
    angles.push_back(std::atan2(dy, dx));
  }
  // Out from the start point (a slow coin pulled hard to the wallet may be back near it)...
  std::sort(distances.begin(), distances.end());
  EXPECT_GT(distances[distances.size() / 2], 1.2) << "the coins clump at the start point";
  // ...and round it: no gap between neighbours of an eighth of a turn (the launch speeds and
  // pulls are drawn, so the spokes bend; 18 to 36 degrees were seen).
  std::sort(angles.begin(), angles.end());
  double widest = angles.front() + 2 * std::numbers::pi - angles.back();
  for (size_t i = 1; i < angles.size(); ++i) widest = std::max(widest, angles[i] - angles[i - 1]);
  EXPECT_LT(widest, std::numbers::pi / 4) << "a side of the ring is missing";
  engine::Random::SetRunSeed(std::nullopt);
}

}  // namespace
}  // namespace orbit
