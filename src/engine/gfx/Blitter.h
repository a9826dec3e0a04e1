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
#include <span>
#include <vector>

#include "engine/core/Math.h"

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
  // The same pass over these triangles only (corners in the destination's 0..1 texture
  // space, three a triangle); the rest of the destination is left as it was.
  void Blit(const RenderTarget& source, RenderTarget& destination, const Material* material,
            std::span<const Vector2> triangles);
  // Multiplies the destination's colour (not its alpha) by the alpha the material's shader
  // writes, over the triangles and within `clip`: a mask applied where the picture lies.
  // u_mainTex is unbound; u_texelSize and u_resolution describe the destination.
  void Multiply(RenderTarget& destination, const Material& material, std::span<const Vector2> triangles,
                PixelRect clip);

 private:
  Blitter() = default;
  // Binds the shader and sets the common uniforms; false when the source cannot be read.
  const Shader& Use(const RenderTarget* source, RenderTarget& destination, const Material* material);
  // Streams the triangles as position + texcoord pairs and draws them.
  void DrawTriangles(std::span<const Vector2> triangles);

  std::shared_ptr<Shader> copy_;
  unsigned quad_ = 0;
  unsigned mesh_ = 0;
  std::vector<float> meshVertices_;
  float time_ = 0;
};

}  // namespace engine
