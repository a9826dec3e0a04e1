#pragma once
// Circle wipe: keeps a disc of the picture and blacks out the rest. _amount is the radius
// (2 shows the whole screen, 0.4 a small disc); pos_x, pos_y move the centre from the
// screen's centre in viewport units (-0.5..0.5 reach the edges).
#include <vector>

#include "vrellib/BaseEffect.h"

namespace vrel {

class CircleEffect : public BaseEffect {
  ENGINE_COMPONENT(CircleEffect)
 public:
  float _amount = 1;
  float pos_x = 0;
  float pos_y = 0;

  // Tweens _amount from its current value; callback, when given, runs on completion.
  void Act(float time, float final_value, std::function<void()> callback, std::optional<engine::Ease> ease);

  void Start() override;
  // Open wide enough to keep every pixel, the pass would copy the picture: it is left out.
  bool WantsRenderImage() const override;
  // The disc covers the screen of this aspect (width / height) from corner to corner.
  bool ShowsWholePicture(float aspect) const;

  // With our own shader and material the wipe is a mask: it darkens the finished picture
  // where it lies, and nothing outside the disc's square need be drawn at all.
  bool RendersInPlace() const override;
  void OnRenderInPlace(engine::RenderTarget& target) override;
  bool ShownArea(int width, int height, engine::PixelRect& area) const override;

  static constexpr const char* kShader = "Vrel/CircleEffect";
  static constexpr const char* kMaskShader = "Vrel/CircleMask";

 protected:
  void SetProperties(engine::Material& mat) override;

 private:
  // Radius and rim in screen heights, centre in 0..1 texture space, as the shader has them.
  struct Disc {
    engine::Vector2 centre;
    float radius, rim;
  };
  Disc DiscOn(int width, int height) const;
  mutable std::shared_ptr<engine::Material> mask_;
  mutable bool maskLooked_ = false;
  std::vector<engine::Vector2> ring_;  // the mask's triangles, kept between frames
};

}  // namespace vrel
