#pragma once
// A shader plus named uniform values, applied when the material draws. Setting a value that
// already exists reuses its slot, so per-frame updates (a tweened float) do not allocate.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Shader;
class Texture;

class Material {
 public:
  Material() = default;
  explicit Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {}

  void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }
  const std::shared_ptr<Shader>& GetShader() const { return shader_; }
  // False without a shader or with one that failed to build: passes then copy unchanged.
  bool HasUsableShader() const;

  void SetFloat(std::string_view name, float value);
  void SetInt(std::string_view name, int value);
  void SetVector(std::string_view name, Vector2 value);
  void SetVector(std::string_view name, Vector3 value);
  void SetVector4(std::string_view name, float x, float y, float z, float w);
  void SetColor(std::string_view name, Color value);
  // Bound to its own texture unit (1 and up; unit 0 is the pass source, u_mainTex).
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);

  bool HasProperty(std::string_view name) const { return Lookup(name) != nullptr; }
  float GetFloat(std::string_view name, float fallback = 0) const;
  int GetInt(std::string_view name, int fallback = 0) const;
  Color GetColor(std::string_view name, Color fallback = {}) const;

  // Sets every stored uniform on the shader's program, which must be in use.
  void Apply(const Shader& shader) const;

  static constexpr int kFirstTextureUnit = 1;
  static constexpr int kMaxTextures = 7;

 private:
  enum class Type { Float, Int, Vec2, Vec3, Vec4, Texture };
  struct Property {
    std::string name;
    Type type = Type::Float;
    std::array<float, 4> value = {0, 0, 0, 0};
    int integer = 0;
    std::shared_ptr<Texture> texture;
    // Location cached for the program it was looked up in.
    mutable unsigned locationProgram = 0;
    mutable int location = -1;
  };
  Property& Slot(std::string_view name, Type type);
  const Property* Lookup(std::string_view name) const;

  std::shared_ptr<Shader> shader_;
  std::vector<Property> properties_;
};

}  // namespace engine
