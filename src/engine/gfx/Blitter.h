#pragma once
// Full-screen passes: draws a source target's colour through a material into another target
// or the screen. Blending is off: the pass replaces the destination.
//
// Uniforms set on every pass (declare the ones you use):
//   sampler2D u_mainTex     the source colour, premultiplied alpha, (0,0) bottom-left
//   vec2      u_texelSize   1 / source size in pixels
//   vec2      u_resolution  source size in pixels
//   float     u_time        seconds, from SetTime()
//   float     u_aspect      destination width / height (1 while it has no area)
// plus the material's own values. Varying: vec2 v_texcoord.
#include <memory>

namespace engine {

class Material;
class RenderTarget;
class Shader;

class Blitter {
 public:
  // Null (one log line) only if the built-in copy shader cannot be built.
  static std::unique_ptr<Blitter> Create();
  ~Blitter();
  Blitter(const Blitter&) = delete;
  Blitter& operator=(const Blitter&) = delete;

  void SetTime(float seconds) { time_ = seconds; }
  // Without a material, or with one whose shader is missing or broken, copies unchanged.
  // A source without colour (the screen) or equal to the destination is refused with a log line.
  void Blit(const RenderTarget& source, RenderTarget& destination, const Material* material);

 private:
  Blitter() = default;

  std::shared_ptr<Shader> copy_;
  unsigned quad_ = 0;
  float time_ = 0;
};

}  // namespace engine
