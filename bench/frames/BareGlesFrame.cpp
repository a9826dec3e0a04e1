// Linked into render_ratio_bench: the floor for one frame of the game's drawing: bare SDL2 + GLES2, no engine code, headless
// at 720x1280 (SDL_VIDEODRIVER=offscreen unless set).
//
// One "frame" (one benchmark iteration) is:
//   1. bind a 720x1280 off-screen framebuffer and clear it;
//   2. rewrite the vertices of 300 textured 48x48 quads (they drift each frame, as sprites do),
//      upload them with an orphaning glBufferData + glBufferSubData, and draw them in ONE
//      glDrawElements with premultiplied alpha blending;
//   3. one full-screen pass: bind the default framebuffer and draw the off-screen colour through
//      a grey-mix fragment shader (one glDrawArrays);
//   4. glReadPixels of one pixel, so llvmpipe really finishes the frame before we time it;
//   5. SDL_GL_SwapWindow.
// The engine-side benchmark should do the same work per frame to be comparable.
// Reported: real time per iteration (mean) and frame_median_us (median of per-frame times).
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kQuads = 300;
constexpr float kQuadSize = 48;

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

struct Vertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
};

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
  glBindAttribLocation(p, 0, "a_position");
  glBindAttribLocation(p, 1, "a_texcoord");
  glBindAttribLocation(p, 2, "a_color");
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  return ok ? p : 0;
}

void BareGlesFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("bare-gles", 0, 0, kWidth, kHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    state.SkipWithError(SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  SDL_GL_SetSwapInterval(0);  // measure work, not the display

  GLuint sprite = Program(kSpriteVertex, kSpriteFragment);
  GLuint pass = Program(kPassVertex, kPassFragment);
  if (!sprite || !pass) state.SkipWithError("shader build failed");

  // 64x64 premultiplied disc texture.
  std::vector<uint8_t> pixels(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float d = std::hypot(x - 31.5f, y - 31.5f);
      uint8_t a = d < 30 ? 255 : 0;
      uint8_t* p = &pixels[(y * 64 + x) * 4];
      p[0] = p[1] = p[2] = p[3] = a;
    }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

  GLuint colour = 0, framebuffer = 0;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    state.SkipWithError("framebuffer incomplete");

  std::vector<uint16_t> indices(kQuads * 6);
  for (int q = 0; q < kQuads; ++q) {
    uint16_t b = uint16_t(q * 4);
    uint16_t* i = &indices[q * 6];
    i[0] = b; i[1] = uint16_t(b + 1); i[2] = uint16_t(b + 2);
    i[3] = uint16_t(b + 2); i[4] = uint16_t(b + 3); i[5] = b;
  }
  GLuint vertexBuffer = 0, indexBuffer = 0, passBuffer = 0;
  glGenBuffers(1, &vertexBuffer);
  glGenBuffers(1, &indexBuffer);
  glGenBuffers(1, &passBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
  const float passQuad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, passBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(passQuad), passQuad, GL_STATIC_DRAW);

  // Pixel-space orthographic projection, column-major.
  const float projection[16] = {2.f / kWidth, 0, 0, 0, 0, 2.f / kHeight, 0, 0,
                                0, 0, -1, 0, -1, -1, 0, 1};
  std::vector<Vertex> vertices(kQuads * 4);
  std::vector<double> frameMicros;
  frameMicros.reserve(1 << 16);
  uint8_t probe[4] = {0, 0, 0, 0};
  int frame = 0;

  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // 1
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.1f, 0.15f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // 2
    for (int q = 0; q < kQuads; ++q) {
      float x = std::fmod(q * 37.f + frame * 1.5f, kWidth - kQuadSize);
      float y = std::fmod(q * 53.f + frame * 0.75f, kHeight - kQuadSize);
      uint8_t r = uint8_t(128 + (q * 7) % 128);
      Vertex* v = &vertices[q * 4];
      v[0] = {x, y, 0, 0, r, 200, 255, 230};
      v[1] = {x + kQuadSize, y, 1, 0, r, 200, 255, 230};
      v[2] = {x + kQuadSize, y + kQuadSize, 1, 1, r, 200, 255, 230};
      v[3] = {x, y + kQuadSize, 0, 1, r, 200, 255, 230};
    }
    glUseProgram(sprite);
    glUniformMatrix4fv(glGetUniformLocation(sprite, "u_viewProjection"), 1, GL_FALSE, projection);
    glUniform1i(glGetUniformLocation(sprite, "u_mainTex"), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
    // 3
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_BLEND);
    glUseProgram(pass);
    glUniform1i(glGetUniformLocation(pass, "u_mainTex"), 0);
    glUniform1f(glGetUniformLocation(pass, "u_amount"), 0.5f);
    glBindTexture(GL_TEXTURE_2D, colour);
    glBindBuffer(GL_ARRAY_BUFFER, passBuffer);
    glDisableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // 4
    glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, probe);
    benchmark::DoNotOptimize(probe);
    // 5
    SDL_GL_SwapWindow(window);
    ++frame;
    frameMicros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }

  if (!frameMicros.empty()) {
    auto mid = frameMicros.begin() + long(frameMicros.size() / 2);
    std::nth_element(frameMicros.begin(), mid, frameMicros.end());
    state.counters["frame_median_us"] = *mid;
  }
  state.counters["quads"] = kQuads;
  glDeleteBuffers(1, &vertexBuffer);
  glDeleteBuffers(1, &indexBuffer);
  glDeleteBuffers(1, &passBuffer);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &colour);
  glDeleteTextures(1, &texture);
  glDeleteProgram(sprite);
  glDeleteProgram(pass);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

BENCHMARK(BareGlesFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
