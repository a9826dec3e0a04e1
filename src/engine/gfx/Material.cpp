/*
 * Keeps uniform values by name in a flat list and uploads them to a GL program on request. The
 * setters share one find-or-create step that also fixes the property's type, while the getters
 * search without creating. Apply walks the list in insertion order, looks a location up again when
 * the program has changed, and hands out texture units as it goes.
 */
#include "engine/gfx/Material.h"

#include <GLES2/gl2.h>

#include "engine/core/Log.h"
#include "engine/gfx/Shader.h"
#include "engine/gfx/Texture.h"

namespace engine {

bool Material::HasUsableShader() const { return shader_ && shader_->IsValid(); }

// The returned reference points into properties_, so it holds only until a new name makes the
// vector grow; the setters write through it at once.
Material::Property& Material::Slot(std::string_view name, Type type) {
  for (auto& p : properties_)
    if (p.name == name) {
      // A change of type lets go of the old texture, so a name that now holds a number does not
      // keep it alive.
      if (p.type != type) {
        p.type = type;
        p.texture.reset();
      }
      return p;
    }
  Property& p = properties_.emplace_back();
  p.name = std::string(name);
  p.type = type;
  return p;
}

const Material::Property* Material::Lookup(std::string_view name) const {
  for (auto& p : properties_)
    if (p.name == name) return &p;
  return nullptr;
}

void Material::SetFloat(std::string_view name, float value) {
  Slot(name, Type::Float).value = {value, 0, 0, 0};
}
void Material::SetInt(std::string_view name, int value) { Slot(name, Type::Int).integer = value; }
void Material::SetVector(std::string_view name, Vector2 value) {
  Slot(name, Type::Vec2).value = {value.x, value.y, 0, 0};
}
void Material::SetVector(std::string_view name, Vector3 value) {
  Slot(name, Type::Vec3).value = {value.x, value.y, value.z, 0};
}
void Material::SetVector4(std::string_view name, float x, float y, float z, float w) {
  Slot(name, Type::Vec4).value = {x, y, z, w};
}
void Material::SetColor(std::string_view name, Color value) {
  Slot(name, Type::Vec4).value = {value.r, value.g, value.b, value.a};
}
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Slot(name, Type::Texture).texture = std::move(texture);
}

float Material::GetFloat(std::string_view name, float fallback) const {
  const Property* p = Lookup(name);
  if (!p) return fallback;
  return p->type == Type::Int ? float(p->integer) : p->value[0];
}
int Material::GetInt(std::string_view name, int fallback) const {
  const Property* p = Lookup(name);
  if (!p) return fallback;
  return p->type == Type::Int ? p->integer : int(p->value[0]);
}
Color Material::GetColor(std::string_view name, Color fallback) const {
  const Property* p = Lookup(name);
  // Shorter vectors are accepted with zeros in the unused channels: a Vec2 of (0.5, 1) reads as
  // the colour (0.5, 1, 0, 0).
  if (!p || p->type == Type::Int || p->type == Type::Texture) return fallback;
  return {p->value[0], p->value[1], p->value[2], p->value[3]};
}

void Material::Apply(const Shader& shader) const {
  int unit = kFirstTextureUnit;
  for (const auto& p : properties_) {
    if (p.locationProgram != shader.Program()) {
      p.location = shader.UniformLocation(p.name);
      p.locationProgram = shader.Program();
    }
    if (p.location < 0) continue;
    const float* v = p.value.data();
    switch (p.type) {
      case Type::Float: glUniform1f(p.location, v[0]); break;
      case Type::Int: glUniform1i(p.location, p.integer); break;
      case Type::Vec2: glUniform2f(p.location, v[0], v[1]); break;
      case Type::Vec3: glUniform3f(p.location, v[0], v[1], v[2]); break;
      case Type::Vec4: glUniform4f(p.location, v[0], v[1], v[2], v[3]); break;
      case Type::Texture:
        // Units 1 to 7 are given out in list order; once they are used up, further textures are
        // skipped. A null texture takes no unit.
        if (!p.texture || unit >= kFirstTextureUnit + kMaxTextures) break;
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, p.texture->Id());
        glUniform1i(p.location, unit);
        ++unit;
        break;
    }
  }
  // Leaves unit 0 active, so a later glBindTexture that picks no unit does not replace a material
  // texture.
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
