#pragma once
// Image pass on the camera's object: a ring that grows from a viewport point over a
// duration, bending the picture under it and fading out as it goes. Takes part in the
// image passes only while a wave runs. Game time.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Material;

class ShockWave : public Component {
  ENGINE_COMPONENT(ShockWave)
 public:
  float strength = 0.04f;   // peak shift at the start, in screen heights
  float ringWidth = 0.06f;  // half thickness, in screen heights
  static constexpr const char* kDefaultShader = "Engine/ShockWave";
  std::string shader = kDefaultShader;

  // size: the ring's final radius in screen heights. A new wave replaces a running one;
  // a duration or size of 0 or less plays nothing.
  void Play(Vector2 viewportPoint, float duration, float size);
  void Stop();
  bool isPlaying() const { return live_.playing; }
  float progress() const;  // 0..1 through the running wave

  // Current ring, as the shader gets it.
  float currentRadius() const;
  float currentStrength() const;
  Vector2 center() const { return live_.center; }

  void Update() override;
  // While a wave runs and its ring is on the screen: once the ring has passed every corner
  // the pass would change nothing, so it is left out.
  bool WantsRenderImage() const override;
  // The ring (its inner edge) lies past the farthest corner of a screen of this aspect.
  bool RingBeyondScreen(float aspect) const;
  void OnRenderImage(RenderTarget* source, RenderTarget* destination) override;
  // With our shader, last in the chain it works on the finished screen: only the square the
  // ring can read from is copied, and only the ring is drawn over.
  bool RendersInPlace() const override { return shader == kDefaultShader; }
  void OnRenderInPlace(RenderTarget& target) override;

 private:
  struct Live {
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) = delete;
    Vector2 center{0.5f, 0.5f};
    float duration = 0;
    float size = 0;
    float elapsed = 0;
    bool playing = false;
    std::shared_ptr<Material> material;
    std::vector<Vector2> plain, ring;  // the pass's triangles, kept between frames
  };
  Material* PreparedMaterial();
  // The ring's triangles and, unless null, those of the rest of the screen, for a target of
  // this aspect and height.
  void BuildMeshes(float aspect, int height, std::vector<Vector2>* plain);

  Live live_;
};

}  // namespace engine
