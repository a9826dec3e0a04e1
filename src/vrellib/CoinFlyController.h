#pragma once
// A reward burst: a ring of coins flies out from (0, -5) and each steers to target_tran,
// where a TargetController swallows it. Coins are copies of temp_coin (which carries a
// BaseVehicle and a trigger collider) kept in coin_list and reused; the list only grows.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "vrellib/Singleton.h"

namespace vrel {

class CoinFlyController : public Singleton<CoinFlyController> {
  ENGINE_COMPONENT(CoinFlyController)
 public:
  engine::Ref<engine::GameObject> temp_coin;
  engine::Ref<engine::GameObject> target_tran;
  int32_t origin_num = 60;
  static constexpr int32_t MAX_COUNT = 60;
  std::vector<engine::Ref<engine::GameObject>> coin_list;

  void Init();
  // At most MAX_COUNT coins at even angles round a full circle.
  void FlyCoin(int32_t num);
  engine::GameObject* GetCoin();
  engine::GameObject* CreateCoin(engine::Vector2 pos, engine::Vector2 target_pos, float angle);

  void Start() override;

 private:
  float Between(float low, float high);
  engine::GameObject* Copy(const engine::GameObject* templ, engine::GameObject* parent);
  std::mt19937 rng_;
  bool seeded_ = false;
};

}  // namespace vrel
