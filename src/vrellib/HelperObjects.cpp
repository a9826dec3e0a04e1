/*
 * Small object helpers: listing permutations, picking a random child, exchanging positions,
 * reading a sprite and logging vectors. The permutation code swaps characters inside the caller's
 * own vector and puts them back, so that vector must not be shared during the call. The object
 * helpers accept null and answer with a null pointer, an empty sprite or no action.
 */
#include "vrellib/Helper.h"

#include <utility>

#include "engine/core/FloatText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiImage.h"

namespace vrel {
namespace {

std::string Number(float v) { return engine::FloatText::Shortest(v); }

}  // namespace

// Works on the caller's vector in place, which holds its first order again on return. An empty
// input gives an empty list.
std::vector<std::string> Helper::Permutation(std::vector<char>& str) {
  std::vector<std::string> list;
  AllRange(list, str, 0, static_cast<int>(str.size()));
  return list;
}

// Fixes one position per level: each remaining character takes its turn at start, and the
// recursion permutes the rest. From a, b, c the order is abc, acb, bac, bca, cba, cab. Equal
// characters are not merged, so a, a gives aa twice.
void Helper::AllRange(std::vector<std::string>& list, std::vector<char>& str, int start, int length) {
  if (start == length - 1) {
    list.emplace_back(str.begin(), str.end());
    return;
  }
  for (int i = start; i <= length - 1; ++i) {
    Swap(str, start, i);
    AllRange(list, str, start + 1, length);
    // Undoes the swap, so the next turn of the loop starts from the same order.
    Swap(str, start, i);
  }
}

void Helper::Swap(std::vector<char>& str, int start, int last) {
  std::swap(str[static_cast<size_t>(start)], str[static_cast<size_t>(last)]);
}

engine::GameObject* Helper::GetRandomChild(engine::GameObject* tran) {
  if (!tran || tran->transform().childCount() == 0) {
    engine::LogWarning("Helper GetRandomChild without children");
    return nullptr;
  }
  std::mt19937 rng(engine::Random::NextSeed());
  return tran->transform().children()[static_cast<size_t>(RandomChildIndex(tran->transform().childCount(), rng))];
}

// Exchanges local positions, so two objects under different parents take over each other's
// offsets, not each other's places in the world.
void Helper::SwapObject(engine::GameObject* transform_left, engine::GameObject* transform_right) {
  if (!transform_left || !transform_right) return;
  const engine::Vector3 left = transform_left->transform().localPosition();
  const engine::Vector3 right = transform_right->transform().localPosition();
  transform_left->transform().SetLocalPosition(right);
  transform_right->transform().SetLocalPosition(left);
}

engine::Sprite Helper::GetSprite(engine::GameObject* obj) {
  if (obj) {
    // The renderer wins when an object carries both components.
    if (auto* renderer = obj->GetComponent<engine::SpriteRenderer>()) return renderer->sprite;
    if (auto* image = obj->GetComponent<engine::UiImage>()) return image->sprite;
  }
  engine::LogWarning("Helper GetSprite: no sprite renderer or UI image");
  return {};
}

void Helper::DumpVecter3(engine::Vector3 vec, const std::string& name) {
  engine::Log(name + Number(vec.x) + "," + Number(vec.y) + "," + Number(vec.z));
}

void Helper::DumpVecter2(engine::Vector2 vec, const std::string& name) {
  engine::Log(name + Number(vec.x) + "," + Number(vec.y));
}

}  // namespace vrel
