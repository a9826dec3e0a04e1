#pragma once
// Finds effect shaders by name: "Vrel/GrayEffect" is <assets>/shaders/Vrel/GrayEffect.frag,
// a fragment shader paired with Shader::PassVertexSource(). Each name is read and compiled
// once; a missing or broken shader is remembered too, so its log line appears once.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Shader;

class ShaderStore {
 public:
  explicit ShaderStore(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

  // Null when the file is missing or the name is not a plain relative name (no "..",
  // no leading '/', no backslash); a shader that does not compile comes back !IsValid().
  std::shared_ptr<Shader> Find(std::string_view name);
  // <assets>/shaders/<name>.frag, or empty for an unacceptable name.
  std::string PathFor(std::string_view name) const;
  void Clear() { shaders_.clear(); }
  size_t Size() const { return shaders_.size(); }

 private:
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::string assetsDir_;
  std::unordered_map<std::string, std::shared_ptr<Shader>, StringHash, std::equal_to<>> shaders_;
};

}  // namespace engine
