/*
 * Runs a fragment shader over a whole target or over listed triangles, sampling one target while
 * writing another, or masks a target in place. Use picks the shader, binds the destination and
 * fills the uniforms; the caller then sets blending and draws. A quad uploaded at creation serves
 * the full passes, while triangles are streamed into a second buffer. The copies turn blending off
 * themselves, and Multiply resets the blending, scissor and colour mask it changed.
 */
#include "engine/gfx/Blitter.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/RenderStats.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/Shader.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/internal/ClippedArea.h"

namespace engine {
namespace {

constexpr const char* kCopyFragment = R"(
uniform sampler2D u_mainTex;
varying vec2 v_texcoord;
void main() { gl_FragColor = texture2D(u_mainTex, v_texcoord); }
)";

// Triangle strip: position x, y, texcoord u, v.
constexpr float kQuad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};

}  // namespace

// Stops before any buffer exists when the copy shader is invalid, so a Blitter handed out can fall
// back on copy_. Needs a current GL context, as does the destructor.
std::unique_ptr<Blitter> Blitter::Create() {
  auto blitter = std::unique_ptr<Blitter>(new Blitter());
  blitter->copy_ = Shader::FromSource("copy", Shader::PassVertexSource(), kCopyFragment);
  if (!blitter->copy_->IsValid()) return nullptr;
  glGenBuffers(1, &blitter->quad_);
  glBindBuffer(GL_ARRAY_BUFFER, blitter->quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
  glGenBuffers(1, &blitter->mesh_);
  return blitter;
}

Blitter::~Blitter() {
  if (quad_) glDeleteBuffers(1, &quad_);
  if (mesh_) glDeleteBuffers(1, &mesh_);
}

namespace {

// Use reads the source's texture without checking it, so both Blit overloads must pass here first.
// Sampling a texture while drawing into it is undefined in GL, hence the second test.
bool Readable(const RenderTarget& source, const RenderTarget& destination) {
  if (!source.ColorTexture()) {
    static LogThrottle throttle;  // image effects blit every frame
    throttle.Error("blit source-has-no-texture");
    return false;
  }
  if (&source == &destination) {
    static LogThrottle throttle;
    throttle.Error("blit source-is-destination");
    return false;
  }
  return true;
}

// Position and texcoord pairs from the start of the bound buffer.
void PointAttributes() {
  // Each vertex is four floats, 16 bytes, with the texcoord 8 bytes in. The colour array is
  // switched off because these buffers hold no colour.
  glEnableVertexAttribArray(Shader::kPositionSlot);
  glEnableVertexAttribArray(Shader::kTexcoordSlot);
  glDisableVertexAttribArray(Shader::kColorSlot);
  glVertexAttribPointer(Shader::kPositionSlot, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glVertexAttribPointer(Shader::kTexcoordSlot, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                        reinterpret_cast<const void*>(2 * sizeof(float)));
}

// Pixels the triangles cover, for the overdraw count.
double CoveredPixels(std::span<const Vector2> t, const RenderTarget& destination) {
  // Areas are in 0..1 units and simply add up, so overlaps count twice until the cap at 1. Two
  // triangles of 0.125 each on an 800 by 600 target give 0.25, or 120000 pixels.
  double area = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) area += ClippedArea(t.subspan(i, 3), {0, 0}, {1, 1});
  return std::min(area, 1.0) * destination.Width() * destination.Height();
}

}  // namespace

const Shader& Blitter::Use(const RenderTarget* source, RenderTarget& destination, const Material* material) {
  // copy_ is chosen for a null material as well as an unusable one, so the later comparison with
  // copy_ also guards the material pointer.
  const Shader& shader = material && material->HasUsableShader() ? *material->GetShader() : *copy_;
  destination.Bind();
  glUseProgram(shader.Program());
  // Multiply passes no source, so the sizes then come from the destination.
  const RenderTarget& measured = source ? *source : destination;
  if (source) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source->ColorTexture()->Id());
  }
  float w = float(measured.Width()), h = float(measured.Height());
  if (int at = shader.UniformLocation("u_mainTex"); at >= 0) glUniform1i(at, 0);
  if (int at = shader.UniformLocation("u_texelSize"); at >= 0)
    glUniform2f(at, w > 0 ? 1 / w : 0, h > 0 ? 1 / h : 0);
  if (int at = shader.UniformLocation("u_resolution"); at >= 0) glUniform2f(at, w, h);
  if (int at = shader.UniformLocation("u_time"); at >= 0) glUniform1f(at, time_);
  if (int at = shader.UniformLocation("u_aspect"); at >= 0) glUniform1f(at, destination.Aspect());
  if (&shader != copy_.get()) material->Apply(shader);
  return shader;
}

void Blitter::Blit(const RenderTarget& source, RenderTarget& destination, const Material* material) {
  if (!Readable(source, destination)) return;
  Use(&source, destination, material);
  glDisable(GL_BLEND);
  glBindBuffer(GL_ARRAY_BUFFER, quad_);
  PointAttributes();
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  RenderStats::Current().drawCalls++;
  RenderStats::Current().blits++;
  RenderStats::Current().AddPixels(double(destination.Width()) * destination.Height(), false);
}

void Blitter::DrawTriangles(std::span<const Vector2> triangles) {
  meshVertices_.clear();
  for (const Vector2& p : triangles) {
    // Corners go from 0..1 to clip space -1..1 and keep their own value as texcoord: (0.25, 0.5)
    // becomes position (-0.5, 0).
    meshVertices_.insert(meshVertices_.end(), {p.x * 2 - 1, p.y * 2 - 1, p.x, p.y});
  }
  glBindBuffer(GL_ARRAY_BUFFER, mesh_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(meshVertices_.size() * sizeof(float)), meshVertices_.data(),
               GL_STREAM_DRAW);
  PointAttributes();
  // Leftover corners are dropped: 7 points draw 6.
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(triangles.size() / 3 * 3));
  RenderStats::Current().drawCalls++;
}

void Blitter::Blit(const RenderTarget& source, RenderTarget& destination, const Material* material,
                   std::span<const Vector2> triangles) {
  if (triangles.size() < 3 || !Readable(source, destination)) return;
  Use(&source, destination, material);
  glDisable(GL_BLEND);
  DrawTriangles(triangles);
  RenderStats::Current().blits++;
  RenderStats::Current().AddPixels(CoveredPixels(triangles, destination), false);
}

void Blitter::Multiply(RenderTarget& destination, const Material& material, std::span<const Vector2> triangles,
                       PixelRect clip) {
  if (triangles.size() < 3 || clip.Empty() || !material.HasUsableShader()) return;
  Use(nullptr, destination, &material);
  glEnable(GL_BLEND);
  // The result is destination times shader alpha: 0.8 under a mask of 0.25 becomes 0.2.
  glBlendFunc(GL_ZERO, GL_SRC_ALPHA);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  glEnable(GL_SCISSOR_TEST);
  glScissor(clip.x, clip.y, clip.width, clip.height);
  DrawTriangles(triangles);
  // The Blit overloads do not set the scissor or colour mask, so values left over from here would
  // limit later passes.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_BLEND);
  RenderStats::Current().blits++;
  double clipped = double(clip.width) * clip.height;
  RenderStats::Current().AddPixels(std::min(CoveredPixels(triangles, destination), clipped), true);
}

}  // namespace engine
