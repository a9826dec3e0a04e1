#pragma once
// A linked GLSL ES 1.00 program. Attributes are bound to fixed slots before linking:
//   a_position = 0, a_texcoord = 1, a_color = 2.
// A fragment source gets "precision mediump float;" put in front (after a #version line if
// it has one), so effect files may leave it out.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Shader {
 public:
  static constexpr unsigned kPositionSlot = 0;
  static constexpr unsigned kTexcoordSlot = 1;
  static constexpr unsigned kColorSlot = 2;

  // Never null. On a compile or link failure the info log is logged once, here, and the
  // result reports !IsValid(); users then fall back (a pass copies unchanged).
  static std::shared_ptr<Shader> FromSource(std::string name, std::string_view vertexSource,
                                            std::string_view fragmentSource);
  // The vertex shader of full-screen passes: a_position in clip space, a_texcoord passed on
  // as v_texcoord with (0,0) at the bottom-left of the source.
  static std::string_view PassVertexSource();

  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  bool IsValid() const { return program_ != 0; }
  unsigned Program() const { return program_; }
  const std::string& Name() const { return name_; }
  // -1 when the program has no such active uniform. Cached per name.
  int UniformLocation(std::string_view uniform) const;

 private:
  Shader() = default;

  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  unsigned program_ = 0;
  std::string name_;
  mutable std::unordered_map<std::string, int, StringHash, std::equal_to<>> locations_;
};

}  // namespace engine
