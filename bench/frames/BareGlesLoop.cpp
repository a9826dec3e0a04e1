/*
 * Draws a fixed two-pass frame with raw GLES2 calls, as a baseline to compare other renderers
 * with. Init builds the programs, disc texture, off-screen target and static buffers once, and
 * Frame then rewrites just the sprite vertices before drawing. The sprites go into the off-screen
 * texture, which the second pass samples while drawing to the window. Init must succeed before
 * Frame is called, and Release needs the same GL context current because it deletes objects by
 * their ids.
 */
#include "frames/BareGlesLoop.h"

#include <GLES2/gl2.h>

#include <cmath>

namespace bench {
namespace {

// Also subtracted from the wrap range in Frame, so that a quad jumps back before it crosses the
// right or top edge.
constexpr float kQuadSize = 48;

// Multiplies the vertex colour by its own alpha, because the texture is premultiplied too and the
// blend function expects premultiplied output.
const char* kSpriteVertex = R"(
uniform mat4 u_viewProjection;
attribute vec2 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying vec2 v_texcoord;
varying vec4 v_color;
void main() {
  v_texcoord = a_texcoord;
  v_color = vec4(a_color.rgb * a_color.a, a_color.a);
  gl_Position = u_viewProjection * vec4(a_position, 0.0, 1.0);
})";
const char* kSpriteFragment = R"(
precision mediump float;
uniform sampler2D u_mainTex;
varying vec2 v_texcoord;
varying vec4 v_color;
void main() { gl_FragColor = texture2D(u_mainTex, v_texcoord) * v_color; })";
// Positions are already in clip space, so this pass needs no matrix.
const char* kPassVertex = R"(
attribute vec2 a_position;
attribute vec2 a_texcoord;
varying vec2 v_texcoord;
void main() { v_texcoord = a_texcoord; gl_Position = vec4(a_position, 0.0, 1.0); })";
const char* kPassFragment = R"(
precision mediump float;
uniform sampler2D u_mainTex;
uniform float u_amount;
varying vec2 v_texcoord;
void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = vec4(mix(c.rgb, vec3(g), u_amount), c.a);
})";

// Links a vertex and a fragment shader and returns 0 on failure. Compile status is not queried
// separately, since a shader that failed to compile also makes the link fail.
GLuint Program(const char* vs, const char* fs) {
  auto compile = [](GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint p = glCreateProgram();
  GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  // Locations take effect at link time, so they must be bound before glLinkProgram. Fixed slots 0,
  // 1 and 2 let Frame set up attributes without looking them up. Binding a_color is harmless for
  // the pass program, which has no such attribute.
  glBindAttribLocation(p, 0, "a_position");
  glBindAttribLocation(p, 1, "a_texcoord");
  glBindAttribLocation(p, 2, "a_color");
  glLinkProgram(p);
  // The shaders are still attached, so GL merely marks them here and frees them together with the
  // program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  return ok ? p : 0;
}

// Applies to the texture bound at the time, so bind first. GLES2 needs clamping and a filter
// without mipmaps for sizes that are not powers of two, such as 720x1280; with the default
// settings the off-screen texture would sample as black.
void LinearClamp() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

bool BareGlesLoop::Init(SDL_Window* window, int width, int height) {
  // Set before anything can fail, because Release does nothing while window_ is null. After a
  // failed Init it can then free what was made; GL ignores the ids that are still 0.
  window_ = window;
  width_ = width;
  height_ = height;
  sprite_ = Program(kSpriteVertex, kSpriteFragment);
  pass_ = Program(kPassVertex, kPassFragment);
  if (!sprite_ || !pass_) return false;

  // 64x64 premultiplied disc texture.
  std::vector<uint8_t> pixels(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // The centre 31.5 lies midway between texels 0 and 63, which keeps the disc symmetric. Texel
      // (0,0) is about 44.5 away and becomes 0, while (31,31) is about 0.7 away and becomes 255.
      uint8_t a = std::hypot(x - 31.5f, y - 31.5f) < 30 ? 255 : 0;
      uint8_t* p = &pixels[size_t(y * 64 + x) * 4];
      p[0] = p[1] = p[2] = p[3] = a;
    }
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  LinearClamp();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  LinearClamp();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Unbind before testing the result, so that a failed Init does not leave the caller drawing into
  // this framebuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) return false;

  std::vector<uint16_t> indices(kQuads * 6);
  for (int q = 0; q < kQuads; ++q) {
    // Four vertices per quad, shared by two triangles: quad 2 starts at 8 and yields 8,9,10 and
    // 10,11,8. The highest index is 299 * 4 + 3 = 1199; 16-bit indices would run out beyond 16384
    // quads.
    auto b = uint16_t(q * 4);
    uint16_t* i = &indices[size_t(q) * 6];
    i[0] = b; i[1] = uint16_t(b + 1); i[2] = uint16_t(b + 2);
    i[3] = uint16_t(b + 2); i[4] = uint16_t(b + 3); i[5] = b;
  }
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glGenBuffers(1, &passBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
  // Four corners as x, y, u, v, ordered for a triangle strip.
  const float passQuad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, passBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(passQuad), passQuad, GL_STATIC_DRAW);

  // Pixel-space orthographic projection, column-major.
  const float projection[16] = {2.f / float(width_), 0, 0, 0, 0, 2.f / float(height_), 0, 0,
                                0, 0, -1, 0, -1, -1, 0, 1};
  for (int i = 0; i < 16; ++i) projection_[i] = projection[i];
  vertices_.assign(kQuads * 4, Vertex{});
  return true;
}

void BareGlesLoop::Frame() {
  // 1
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  glClearColor(0.1f, 0.15f, 0.2f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // 2
  for (int q = 0; q < kQuads; ++q) {
    // At width 720 the range is 720 - 48 = 672, so quad 20 starts at 740 mod 672 = 68 and drifts
    // 1.5 pixels per frame.
    float x = std::fmod(float(q) * 37.f + float(frame_) * 1.5f, float(width_) - kQuadSize);
    float y = std::fmod(float(q) * 53.f + float(frame_) * 0.75f, float(height_) - kQuadSize);
    auto r = uint8_t(128 + (q * 7) % 128);
    Vertex* v = &vertices_[size_t(q) * 4];
    v[0] = {x, y, 0, 0, r, 200, 255, 230};
    v[1] = {x + kQuadSize, y, 1, 0, r, 200, 255, 230};
    v[2] = {x + kQuadSize, y + kQuadSize, 1, 1, r, 200, 255, 230};
    v[3] = {x, y + kQuadSize, 0, 1, r, 200, 255, 230};
  }
  glUseProgram(sprite_);
  glUniformMatrix4fv(glGetUniformLocation(sprite_, "u_viewProjection"), 1, GL_FALSE, projection_);
  glUniform1i(glGetUniformLocation(sprite_, "u_mainTex"), 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Passing null first gives the buffer fresh storage, so the upload need not wait for a draw that
  // still reads the previous frame's vertices.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  // Offsets follow Vertex: position at 0, texture coordinates at 8, colour at 16, with a stride of
  // 20 bytes. Changing that struct means changing these calls. The colour bytes are normalised, so
  // 230 arrives as about 0.9.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
  // 3
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  // The pass covers the whole window and replaces what was there, so blending would only mix in
  // old contents.
  glDisable(GL_BLEND);
  glUseProgram(pass_);
  glUniform1i(glGetUniformLocation(pass_, "u_mainTex"), 0);
  glUniform1f(glGetUniformLocation(pass_, "u_amount"), 0.5f);
  glBindTexture(GL_TEXTURE_2D, colour_);
  // Must be bound before the pointer calls below, which record the current array buffer. Arrays 0
  // and 1 remain enabled from the sprite draw; array 2 is switched off because this program has no
  // colour input.
  glBindBuffer(GL_ARRAY_BUFFER, passBuffer_);
  glDisableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // 4
  volatile uint8_t sink = 0;
  uint8_t probe[4] = {0, 0, 0, 0};
  // Read before the swap, after which the back buffer's contents are undefined.
  glReadPixels(width_ / 2, height_ / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, probe);
  sink = probe[0];
  (void)sink;
  // 5
  SDL_GL_SwapWindow(window_);
  ++frame_;
}

// May be called more than once: the first call clears window_, so the destructor's later call
// returns at once.
void BareGlesLoop::Release() {
  if (!window_) return;
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteBuffers(1, &passBuffer_);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &colour_);
  glDeleteTextures(1, &texture_);
  glDeleteProgram(sprite_);
  glDeleteProgram(pass_);
  window_ = nullptr;
}

}  // namespace bench
