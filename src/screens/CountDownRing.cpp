/*
 * Turns the number in a text into a fill share and moves an image's fill towards it. Awake keeps a
 * handle to the image on the same object, OnEnable jumps straight to the current share, and Update
 * then closes in on it frame by frame. Without an image nothing happens, and without a source text
 * the ring stays full.
 */
#include "screens/CountDownRing.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace orbit {

float CountDownRing::ShareOf(std::string_view text, int countFrom) {
  int count = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  // The whole text has to be a number: with countFrom 5, "3" gives 0.6, while "3s" or an empty
  // text gives 1. Testing countFrom here also keeps the division below from dividing by zero.
  if (error != std::errc{} || end != text.data() + text.size() || countFrom <= 0) return 1;
  return std::clamp(static_cast<float>(count) / static_cast<float>(countFrom), 0.f, 1.f);
}

float CountDownRing::Target() const {
  engine::Text* text = source.Get();
  return text ? ShareOf(text->text, countFrom) : 1.f;
}

void CountDownRing::Awake() {
  if (auto* image = GetComponent<engine::UiImage>()) image_ = image->Self<engine::UiImage>();
}

void CountDownRing::OnEnable() {
  if (engine::UiImage* image = image_.Get()) image->fillAmount = Target();
}

void CountDownRing::Update() {
  engine::UiImage* image = image_.Get();
  if (!image) return;
  float target = Target();
  // A sweep of one step of the count takes sweepSeconds.
  float step = sweepSeconds > 0 && countFrom > 0
                   ? engine::Time::deltaTime() / (sweepSeconds * static_cast<float>(countFrom))
                   : 1.f;
  // Works in both directions and stops exactly on the target. With countFrom 5 and 0.08 s a frame
  // of 0.016 s moves the fill by 0.04, so a step of 0.2 takes five frames.
  if (image->fillAmount > target) image->fillAmount = std::max(target, image->fillAmount - step);
  else image->fillAmount = std::min(target, image->fillAmount + step);
}

void CountDownRing::RemapReferences(const engine::CloneMap& map) { map.Remap(source); }

}  // namespace orbit
