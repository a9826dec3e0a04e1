/*
 * Turns an effect name into a shader: the name is checked, a path is built from it, and the text
 * found there is compiled. Find takes an empty string from PathFor to mean a rejected name, so the
 * check sits in one place. Whatever comes out, null included, is stored in shaders_, and later
 * lookups stop at that map until Clear empties it.
 */
#include "engine/gfx/ShaderStore.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/gfx/Shader.h"

namespace engine {
namespace {
constexpr uint64_t kMaxShaderBytes = 1024u * 1024u;

// Shader names come from data as well as code: keep them inside the shaders folder.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    // A doubled slash shows up as an empty part: "a//b" splits into "a", "" and "b".
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '_' || c == '-' || c == '.' || c == ' ';
      if (!ok) return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string ShaderStore::PathFor(std::string_view name) const {
  if (!IsPlainName(name)) return {};
  std::string path = assetsDir_;
  if (!path.empty() && path.back() != '/') path += '/';
  path += "shaders/";
  path.append(name);
  path += ".frag";
  return path;
}

std::shared_ptr<Shader> ShaderStore::Find(std::string_view name) {
  // The map's hash and comparison are transparent, so a hit needs no temporary std::string.
  auto found = shaders_.find(name);
  if (found != shaders_.end()) return found->second;
  std::shared_ptr<Shader> shader;
  std::string path = PathFor(name);
  if (path.empty()) {
    LogError("shader bad-name " + std::string(name));
  } else {
    std::string text, error;
    bool missing = false;
    if (!AtomicFile::Read(path, text, error, missing, kMaxShaderBytes)) {
      LogError("shader missing " + std::string(name) + " " + path + " (" + error + ")");
    } else {
      shader = Shader::FromSource(std::string(name), Shader::PassVertexSource(), text);
    }
  }
  shaders_.emplace(std::string(name), shader);
  return shader;
}

}  // namespace engine
