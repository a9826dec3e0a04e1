/*
 * Keeps a pool of coin copies and launches them in a ring. Start fills the pool through Init;
 * FlyCoin then works out one angle per coin and calls CreateCoin, which takes a coin from GetCoin,
 * resets its vehicle and activates it. GetCoin hands out the first inactive coin, or adds a new
 * copy when all are busy. Being inactive is the only sign that a coin is free, so deactivating it
 * is what returns it to the pool.
 */
#include "vrellib/CoinFlyController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "vrellib/BaseVehicle.h"

namespace vrel {

void CoinFlyController::Start() {
  // Init only appends, so the list has to be emptied before it runs.
  coin_list.clear();
  Init();
}

void CoinFlyController::Init() {
  const engine::GameObject* coin = temp_coin.Get();
  if (!coin) {
    engine::LogWarning("CoinFlyController: no coin template");
    return;
  }
  for (int32_t i = 0; i < origin_num; ++i) {
    engine::GameObject* copy = Copy(coin, gameObject());
    copy->transform().SetLocalEulerAngles({0, 0, 0});
    coin_list.push_back(copy->Self());
  }
}

void CoinFlyController::FlyCoin(int32_t num) {
  num = std::min(num, MAX_COUNT);
  const engine::GameObject* target = target_tran.Get();
  if (num > 0 && !target) {
    engine::LogWarning("CoinFlyController: no target");
    return;
  }
  for (int32_t i = 0; i < num; ++i) {
    const engine::Vector3 to = target->transform().position();
    // The full circle is divided by the number of coins: for num 4 the angles are 0, 1.57, 3.14
    // and 4.71 radians.
    CreateCoin({0, -5}, {to.x, to.y}, 6.2831855f / static_cast<float>(num) * static_cast<float>(i));
  }
}

engine::GameObject* CoinFlyController::GetCoin() {
  // A reference whose coin no longer exists gives null and is passed over, but its entry stays in
  // the list.
  for (const engine::Ref<engine::GameObject>& ref : coin_list)
    if (engine::GameObject* coin = ref.Get(); coin && !coin->activeSelf()) return coin;
  const engine::GameObject* templ = temp_coin.Get();
  if (!templ) return nullptr;
  engine::GameObject* copy = Copy(templ, nullptr);
  coin_list.push_back(copy->Self());
  return copy;
}

engine::GameObject* CoinFlyController::Copy(const engine::GameObject* templ, engine::GameObject* parent) {
  engine::GameObject* copy = gameObject()->engine().InstantiateInactive(templ, parent);
  copy->transform().SetPosition({0, 0, 0});
  // A copied component shares its target with the template; each coin steers to its own.
  if (auto* vehicle = copy->GetComponent<BaseVehicle>(); vehicle && vehicle->target)
    vehicle->target = std::make_shared<BaseVehicle::Target>(*vehicle->target);
  return copy;
}

engine::GameObject* CoinFlyController::CreateCoin(engine::Vector2 pos, engine::Vector2 target_pos, float angle) {
  engine::GameObject* coin = GetCoin();
  if (!coin) {
    engine::LogWarning("CoinFlyController: no coin template");
    return nullptr;
  }
  coin->transform().SetParent(&transform());
  coin->transform().SetPosition({pos.x, pos.y, 0});
  if (auto* vehicle = coin->GetComponent<BaseVehicle>()) {
    vehicle->origin_velocity = vehicle->_velocity = vehicle->_acceleration = {};
    vehicle->_position = pos;
    vehicle->_rotation = 0;
    // Launch speed and max_force are drawn anew for each coin, so coins of one burst do not move
    // in step.
    const float r = Between(0.3f, 0.6f);
    vehicle->origin_velocity = {r * std::cos(angle), r * std::sin(angle)};
    vehicle->_velocity = {};
    vehicle->max_force = Between(0.01f, 0.1f);
    vehicle->InitTarget(target_pos);
  }
  // Activation comes last, once the state of the previous flight is overwritten. It also marks the
  // coin as taken; otherwise the next GetCoin in the same burst would hand out this one again.
  coin->SetActive(true);
  return coin;
}

float CoinFlyController::Between(float low, float high) {
  if (!seeded_) {
    rng_.seed(engine::Random::NextSeed());
    seeded_ = true;
  }
  // Both ends included.
  return std::uniform_real_distribution<float>(low, std::nextafter(high, high + 1))(rng_);
}

}  // namespace vrel
