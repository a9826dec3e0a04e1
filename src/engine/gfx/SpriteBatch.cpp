/*
 * Queues quads on the CPU as vertices plus a list of runs, then uploads the vertices together and
 * issues the draws. Draw, DrawQuad and DrawCrossFade all end in AddQuad, which extends the last
 * run or opens a new one when a texture or the blend flag differs. Flush walks the runs and
 * changes GL state only where a run needs it. Begin has to come first, because it supplies the
 * matrix for drawing and the pixel scale behind the statistics.
 */
#include "engine/gfx/SpriteBatch.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/gfx/RenderStats.h"
#include "engine/gfx/Shader.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/internal/ClippedArea.h"

namespace engine {
namespace {

constexpr const char* kVertex = R"(
uniform mat4 u_viewProjection;
attribute vec2 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying vec2 v_texcoord;
varying vec4 v_color;
void main() {
  v_texcoord = a_texcoord;
  // Tints arrive straight; textures are premultiplied, so premultiply the tint too.
  v_color = vec4(a_color.rgb * a_color.a, a_color.a);
  gl_Position = u_viewProjection * vec4(a_position, 0.0, 1.0);
}
)";

// Both factors are premultiplied, so their product is too, as the blend function set in Flush
// expects.
constexpr const char* kFragment = R"(
uniform sampler2D u_mainTex;
varying vec2 v_texcoord;
varying vec4 v_color;
void main() { gl_FragColor = texture2D(u_mainTex, v_texcoord) * v_color; }
)";

// The sprite vertex shader feeds it; the vertex alpha is how far `over` has faded in.
constexpr const char* kCrossFadeFragment = R"(
uniform sampler2D u_mainTex;
uniform sampler2D u_overTex;
varying vec2 v_texcoord;
varying vec4 v_color;
void main() {
  gl_FragColor = mix(texture2D(u_mainTex, v_texcoord), texture2D(u_overTex, v_texcoord), v_color.a);
}
)";

// Clamping first makes out-of-range tints saturate instead of wrapping. The added 0.5 rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

std::unique_ptr<SpriteBatch> SpriteBatch::Create(int reserveQuads) {
  auto batch = std::unique_ptr<SpriteBatch>(new SpriteBatch());
  batch->shader_ = Shader::FromSource("sprite", kVertex, kFragment);
  if (!batch->shader_->IsValid()) return nullptr;
  batch->viewProjectionLocation_ = batch->shader_->UniformLocation("u_viewProjection");
  batch->mainTexLocation_ = batch->shader_->UniformLocation("u_mainTex");
  batch->crossFade_ = Shader::FromSource("sprite-cross-fade", kVertex, kCrossFadeFragment);
  // This shader may fail without failing Create, since ordinary quads do not need it.
  if (batch->crossFade_->IsValid()) {
    batch->crossFadeViewProjection_ = batch->crossFade_->UniformLocation("u_viewProjection");
    // Sampler uniforms keep their values in the program, so the texture units are set once here.
    // glUniform1i acts on the program in use, hence the glUseProgram first.
    glUseProgram(batch->crossFade_->Program());
    glUniform1i(batch->crossFade_->UniformLocation("u_mainTex"), 0);
    glUniform1i(batch->crossFade_->UniformLocation("u_overTex"), 1);
  }
  // Multiplying by white leaves the tint unchanged, so this one texel serves for null textures.
  const uint8_t white[4] = {255, 255, 255, 255};
  batch->white_ = Texture::FromPixels(white, 1, 1, "white");

  // One static index buffer serves every draw: quads are always 0-1-2, 2-3-0.
  std::vector<uint16_t> indices(static_cast<size_t>(kMaxQuadsPerDraw) * 6);
  for (int q = 0; q < kMaxQuadsPerDraw; ++q) {
    // The last quad has base 16383 * 4 = 65532, and base + 3 = 65535 still fits in 16 bits.
    auto base = static_cast<uint16_t>(q * 4);
    uint16_t* i = &indices[static_cast<size_t>(q) * 6];
    i[0] = base; i[1] = uint16_t(base + 1); i[2] = uint16_t(base + 2);
    i[3] = uint16_t(base + 2); i[4] = uint16_t(base + 3); i[5] = base;
  }
  glGenBuffers(1, &batch->indexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch->indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
               indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &batch->vertexBuffer_);
  // A negative request would turn into a huge size_t in the cast below.
  int reserve = std::max(reserveQuads, 1);
  batch->vertices_.reserve(static_cast<size_t>(reserve) * 4);
  batch->runs_.reserve(64);
  return batch;
}

// Create can drop a batch before its buffers exist, so the ids may still be 0. The GL context must
// still be current here.
SpriteBatch::~SpriteBatch() {
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

void SpriteBatch::Begin(const Matrix4& viewProjection) {
  // Quads left in the queue belong to the old matrix, so they are drawn before it is replaced.
  if (!vertices_.empty()) Flush();
  viewProjection_ = viewProjection;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Clip space is 2 by 2: a quarter of the viewport's pixels per unit of clip area.
  pixelsPerClipArea_ = 0.25f * float(viewport[2]) * float(viewport[3]);
}

void SpriteBatch::Draw(const Sprite& sprite, const Matrix4& model, Color color, bool flipX,
                       bool flipY) {
  // The pivot is the local origin here, so the model transform rotates and scales the sprite about
  // it.
  std::array<Vector2, 4> corners = sprite.LocalCorners(flipX, flipY);
  for (auto& c : corners) c = model.MultiplyPoint(Vector3{c}).xy();
  DrawQuad(sprite.texture.get(), corners, sprite.UvMin(flipX, flipY), sprite.UvMax(flipX, flipY),
           color);
}

void SpriteBatch::DrawQuad(const Texture* texture, const std::array<Vector2, 4>& corners,
                           Vector2 uvMin, Vector2 uvMax, Color color) {
  if (!texture) texture = white_.get();
  // Opacity is judged on the rounded byte: alpha 0.999 becomes 255 and, with an opaque texture,
  // turns blending off.
  uint8_t r = ToByte(color.r), g = ToByte(color.g), b = ToByte(color.b), a = ToByte(color.a);
  // Source alpha 1 makes the blend a plain write: skip it, the pixels are the same.
  bool blend = !(a == 255 && texture->IsOpaque());
  AddQuad(texture, nullptr, blend, corners, uvMin, uvMax, r, g, b, a);
}

void SpriteBatch::DrawCrossFade(const Texture* under, const Texture* over,
                                const std::array<Vector2, 4>& corners, Vector2 uvMin, Vector2 uvMax,
                                float overAlpha) {
  // Nothing is queued without a valid cross-fade program, so Flush never has to switch to a broken
  // one.
  if (!crossFade_->IsValid()) return;
  if (!under) under = white_.get();
  if (!over) over = white_.get();
  // The fragment shader reads only the vertex alpha, so the white has no effect. An overAlpha of
  // 0.25 becomes byte 64, about a quarter of `over`.
  AddQuad(under, over, false, corners, uvMin, uvMax, 255, 255, 255, ToByte(overAlpha));
}

void SpriteBatch::AddQuad(const Texture* texture, const Texture* over, bool blend,
                          const std::array<Vector2, 4>& corners, Vector2 uvMin, Vector2 uvMax,
                          uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // Taken before the vertices are pushed, so it is this quad's own index and a new run can start
  // at it.
  int quad = PendingQuads();
  // Only the last run is compared, which keeps submission order: textures A, B, A make three runs,
  // not two.
  if (runs_.empty() || runs_.back().texture != texture || runs_.back().over != over || runs_.back().blend != blend)
    runs_.push_back(Run{texture, over, blend, quad, 0});
  runs_.back().quadCount++;
  const Vector2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y},
                          {uvMin.x, uvMax.y}};
  for (int i = 0; i < 4; ++i)
    vertices_.push_back(Vertex{corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, r, g, b, a});
  RenderStats& stats = RenderStats::Current();
  stats.quads++;
  std::array<Vector2, 4> clip;
  // The matrix is column-major, and z is 0. There is no divide by w, so the area holds for a
  // matrix that leaves w at 1, as an orthographic one does.
  const float* m = viewProjection_.m;
  for (int i = 0; i < 4; ++i)
    clip[size_t(i)] = {m[0] * corners[i].x + m[4] * corners[i].y + m[12],
                       m[1] * corners[i].x + m[5] * corners[i].y + m[13]};
  stats.AddPixels(ClippedArea(clip, stats.clipLow, stats.clipHigh) * pixelsPerClipArea_, blend);
}

void SpriteBatch::Flush() {
  if (vertices_.empty()) return;
  glUseProgram(shader_->Program());
  glUniformMatrix4fv(viewProjectionLocation_, 1, GL_FALSE, viewProjection_.m);
  glUniform1i(mainTexLocation_, 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // These mirror the GL state set above and must start out matching it, or the loop would skip a
  // change it needs.
  bool blending = true, crossFading = false;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);

  // Orphan the buffer each frame so the driver need not wait for last frame's draws.
  size_t bytes = vertices_.size() * sizeof(Vertex);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Sized by the vector's capacity and never shrunk, so the storage request stays the same from
  // flush to flush once the vector stops growing.
  vertexBufferBytes_ = std::max(vertexBufferBytes_, vertices_.capacity() * sizeof(Vertex));
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBufferBytes_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  // Both programs are fed through the same slots, so a switch of program in the loop needs no
  // other attribute setup.
  glEnableVertexAttribArray(Shader::kPositionSlot);
  glEnableVertexAttribArray(Shader::kTexcoordSlot);
  glEnableVertexAttribArray(Shader::kColorSlot);
  glActiveTexture(GL_TEXTURE0);

  for (const Run& run : runs_) {
    if (run.blend != blending) {
      if (run.blend) glEnable(GL_BLEND);
      else glDisable(GL_BLEND);
      blending = run.blend;
    }
    bool fade = run.over != nullptr;
    if (fade != crossFading) {
      glUseProgram(fade ? crossFade_->Program() : shader_->Program());
      // Uniforms belong to a program, so the cross-fade one needs its own copy of the matrix;
      // shader_ got its copy before the loop.
      if (fade) glUniformMatrix4fv(crossFadeViewProjection_, 1, GL_FALSE, viewProjection_.m);
      crossFading = fade;
    }
    if (fade) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, run.over->Id());
      // The bind below relies on unit 0 being active again.
      glActiveTexture(GL_TEXTURE0);
    }
    glBindTexture(GL_TEXTURE_2D, run.texture->Id());
    // GLES2 has no base vertex: point the attributes at each chunk's first quad instead.
    for (int done = 0; done < run.quadCount; done += kMaxQuadsPerDraw) {
      // A run of 40000 quads goes out as draws of 16384, 16384 and 7232.
      int count = std::min(kMaxQuadsPerDraw, run.quadCount - done);
      // A byte offset into the bound vertex buffer, which GL takes in the form of a pointer. With
      // 20-byte vertices, quad 16384 starts at 1310720.
      size_t base = static_cast<size_t>(run.firstQuad + done) * 4 * sizeof(Vertex);
      auto at = [base](size_t field) { return reinterpret_cast<const void*>(base + field); };
      glVertexAttribPointer(Shader::kPositionSlot, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            at(offsetof(Vertex, x)));
      glVertexAttribPointer(Shader::kTexcoordSlot, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            at(offsetof(Vertex, u)));
      // GL_TRUE maps the bytes 0 to 255 onto 0 to 1 in the shader.
      glVertexAttribPointer(Shader::kColorSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            at(offsetof(Vertex, r)));
      glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
      RenderStats::Current().drawCalls++;
    }
  }
  glDisableVertexAttribArray(Shader::kColorSlot);
  if (!blending) glEnable(GL_BLEND);  // as callers found it
  // Clearing keeps the capacity for the next frame, and the matrix stays set, so more quads can
  // follow without another Begin.
  vertices_.clear();
  runs_.clear();
}

}  // namespace engine
