#include "engine/gfx/Blitter.h"

#include <GLES2/gl2.h>

#include "engine/core/Log.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/RenderStats.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/Shader.h"
#include "engine/gfx/Texture.h"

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

std::unique_ptr<Blitter> Blitter::Create() {
  auto blitter = std::unique_ptr<Blitter>(new Blitter());
  blitter->copy_ = Shader::FromSource("copy", Shader::PassVertexSource(), kCopyFragment);
  if (!blitter->copy_->IsValid()) return nullptr;
  glGenBuffers(1, &blitter->quad_);
  glBindBuffer(GL_ARRAY_BUFFER, blitter->quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
  return blitter;
}

Blitter::~Blitter() {
  if (quad_) glDeleteBuffers(1, &quad_);
}

void Blitter::Blit(const RenderTarget& source, RenderTarget& destination,
                   const Material* material) {
  if (!source.ColorTexture()) {
    static LogThrottle throttle;  // image effects blit every frame
    throttle.Error("blit source-has-no-texture");
    return;
  }
  if (&source == &destination) {
    static LogThrottle throttle;
    throttle.Error("blit source-is-destination");
    return;
  }
  const Shader& shader = material && material->HasUsableShader() ? *material->GetShader() : *copy_;
  destination.Bind();
  glDisable(GL_BLEND);
  glUseProgram(shader.Program());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source.ColorTexture()->Id());

  float w = float(source.Width()), h = float(source.Height());
  if (int at = shader.UniformLocation("u_mainTex"); at >= 0) glUniform1i(at, 0);
  if (int at = shader.UniformLocation("u_texelSize"); at >= 0)
    glUniform2f(at, w > 0 ? 1 / w : 0, h > 0 ? 1 / h : 0);
  if (int at = shader.UniformLocation("u_resolution"); at >= 0) glUniform2f(at, w, h);
  if (int at = shader.UniformLocation("u_time"); at >= 0) glUniform1f(at, time_);
  if (int at = shader.UniformLocation("u_aspect"); at >= 0) glUniform1f(at, destination.Aspect());
  if (&shader != copy_.get()) material->Apply(shader);

  glBindBuffer(GL_ARRAY_BUFFER, quad_);
  glEnableVertexAttribArray(Shader::kPositionSlot);
  glEnableVertexAttribArray(Shader::kTexcoordSlot);
  glDisableVertexAttribArray(Shader::kColorSlot);
  glVertexAttribPointer(Shader::kPositionSlot, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glVertexAttribPointer(Shader::kTexcoordSlot, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                        reinterpret_cast<const void*>(2 * sizeof(float)));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  RenderStats::Current().drawCalls++;
  RenderStats::Current().blits++;
  RenderStats::Current().AddPixels(double(destination.Width()) * destination.Height(), false);
}

}  // namespace engine
