#pragma once
// The ring round the revive count-down: a radial fill showing the share of the count that
// is left, read from the number it surrounds, sweeping briefly to each new share.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

namespace orbit {

class CountDownRing : public engine::Component {
  ENGINE_COMPONENT(CountDownRing)
 public:
  engine::Ref<engine::Text> source;
  int countFrom = 5;
  float sweepSeconds = 0.08f;  // well inside the 0.1 s the last number shows

  // count / countFrom clamped to 0..1; a text that is no number reads as the full count.
  static float ShareOf(std::string_view text, int countFrom);

  void Awake() override;
  // A new offer starts with a full ring, not from where the last one ended.
  void OnEnable() override;
  void Update() override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  float Target() const;
  engine::Ref<engine::UiImage> image_;
};

}  // namespace orbit
