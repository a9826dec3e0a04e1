#pragma once
// Collects textured, tinted quads and draws them in submission order with one draw call per
// run of quads that share a texture. Callers sort; the batch never reorders. A quad of an
// opaque texture at full alpha is drawn without blending: the same pixels, fewer reads.
// Textures passed in must stay alive until End(). After warm-up (the largest frame seen so
// far) a frame allocates nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Shader;
class Texture;
struct Sprite;

class SpriteBatch {
 public:
  // Null (one log line) if the sprite shader cannot be built.
  static std::unique_ptr<SpriteBatch> Create(int reserveQuads = 1024);
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  // Starts a batch drawn with this view-projection into the bound target.
  void Begin(const Matrix4& viewProjection);
  // The sprite's rect around its pivot, placed by the model transform. Colour is straight
  // (not premultiplied) and multiplies the texture.
  void Draw(const Sprite& sprite, const Matrix4& model, Color color = Color::White(),
            bool flipX = false, bool flipY = false);
  // Corners bottom-left, bottom-right, top-right, top-left, already in world space. A null
  // texture draws a solid colour.
  void DrawQuad(const Texture* texture, const std::array<Vector2, 4>& corners, Vector2 uvMin,
                Vector2 uvMax, Color color);
  // Two opaque images over the same corners in one quad: `under` with `over` faded in over it
  // by `overAlpha` (what drawing `under`, then `over` at that alpha, shows), without blending.
  // A null texture is plain white.
  void DrawCrossFade(const Texture* under, const Texture* over, const std::array<Vector2, 4>& corners,
                     Vector2 uvMin, Vector2 uvMax, float overAlpha);
  // Draws what was collected (premultiplied blending) and keeps the batch open.
  void Flush();
  void End() { Flush(); }

  int PendingQuads() const { return static_cast<int>(vertices_.size() / 4); }

  // Most quads one draw call takes: 16-bit indices address 65536 vertices.
  static constexpr int kMaxQuadsPerDraw = 16384;

 private:
  SpriteBatch() = default;

  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
  };
  struct Run {
    const Texture* texture;
    const Texture* over;  // set: a cross-fade of `texture` to `over`
    bool blend;
    int firstQuad;
    int quadCount;
  };
  void AddQuad(const Texture* texture, const Texture* over, bool blend,
               const std::array<Vector2, 4>& corners, Vector2 uvMin, Vector2 uvMax,
               uint8_t r, uint8_t g, uint8_t b, uint8_t a);

  std::shared_ptr<Shader> shader_;
  std::shared_ptr<Shader> crossFade_;
  int crossFadeViewProjection_ = -1;
  std::shared_ptr<Texture> white_;
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  size_t vertexBufferBytes_ = 0;
  int viewProjectionLocation_ = -1;
  int mainTexLocation_ = -1;
  Matrix4 viewProjection_;
  float pixelsPerClipArea_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
};

}  // namespace engine
