/*
 * Builds GL programs from vertex and fragment source and answers uniform lookups from a per-shader
 * cache. FromSource compiles both stages, with a prelude added to the fragment text only, then
 * fixes the attribute slots and links. program_ is set only once all of that has succeeded, so a
 * failure at any stage leaves it 0, the value that IsValid, UniformLocation and the destructor
 * test for.
 */
#include "engine/gfx/Shader.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/core/FrameNotes.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::string_view kPassVertex = R"(
attribute vec2 a_position;
attribute vec2 a_texcoord;
varying vec2 v_texcoord;
void main() {
  v_texcoord = a_texcoord;
  gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

std::string WithPrecision(std::string_view source) {
  constexpr std::string_view kPrelude = "#ifdef GL_ES\nprecision mediump float;\n#endif\n";
  // Mesa numbers the line after "#line N" as N, so the info log points into the file.
  constexpr std::string_view kLine = "#line 1\n";
  std::string out;
  out.reserve(source.size() + kPrelude.size() + kLine.size());
  size_t start = source.find_first_not_of(" \t\r\n");
  if (start != std::string_view::npos && source.substr(start, 8) == "#version") {
    size_t end = source.find('\n', start);
    std::string_view version = source.substr(0, end == std::string_view::npos ? source.size() : end + 1);
    out.append(version);
    // A version line that ends the source gets a newline, since the prelude's #ifdef must start on
    // its own line.
    if (end == std::string_view::npos) out += '\n';
    out.append(kPrelude);
    out.append("#line 2\n");
    if (end != std::string_view::npos) out.append(source.substr(end + 1));
    return out;
  }
  out.append(kPrelude);
  out.append(kLine);
  out.append(source);
  return out;
}

std::string InfoLog(unsigned object, bool program) {
  GLint length = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the closing null, so 1 means an empty log.
  if (length <= 1) return "(no info log)";
  std::vector<char> text(static_cast<size_t>(length), '\0');
  if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
  else glGetShaderInfoLog(object, length, nullptr, text.data());
  std::string log(text.data());
  // One log line: the driver's log is multi-line.
  for (char& c : log)
    if (c == '\n' || c == '\r') c = ' ';
  while (!log.empty() && log.back() == ' ') log.pop_back();
  return log;
}

// On failure returns 0 with `error` filled and its own shader object already deleted, so the
// caller cleans up only what it made earlier.
unsigned Compile(GLenum type, const std::string& source, std::string& error) {
  unsigned shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

std::string_view Shader::PassVertexSource() { return kPassVertex; }

std::shared_ptr<Shader> Shader::FromSource(std::string name, std::string_view vertexSource,
                                           std::string_view fragmentSource) {
  auto shader = std::shared_ptr<Shader>(new Shader());
  shader->name_ = std::move(name);
  FrameNotes::Add("shader", shader->name_);
  std::string error;
  // Vertex shaders have a default float precision in GLSL ES, so this source is passed on without
  // the prelude.
  unsigned vs = Compile(GL_VERTEX_SHADER, std::string(vertexSource), error);
  if (!vs) {
    LogError("shader vertex-compile-failed " + shader->name_ + " " + error);
    return shader;
  }
  unsigned fs = Compile(GL_FRAGMENT_SHADER, WithPrecision(fragmentSource), error);
  if (!fs) {
    glDeleteShader(vs);
    LogError("shader compile-failed " + shader->name_ + " " + error);
    return shader;
  }
  unsigned program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Slot bindings take effect at link time, so they must come before glLinkProgram. Binding a name
  // the shader does not declare, such as a_color in a pass, is no error.
  glBindAttribLocation(program, kPositionSlot, "a_position");
  glBindAttribLocation(program, kTexcoordSlot, "a_texcoord");
  glBindAttribLocation(program, kColorSlot, "a_color");
  glLinkProgram(program);
  // Shaders still attached are only marked for deletion; GL frees them along with the program, so
  // neither outcome below has to.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    LogError("shader link-failed " + shader->name_ + " " + InfoLog(program, true));
    glDeleteProgram(program);
    return shader;
  }
  shader->program_ = program;
  return shader;
}

Shader::~Shader() {
  if (program_) glDeleteProgram(program_);
}

int Shader::UniformLocation(std::string_view uniform) const {
  if (!program_) return -1;
  auto found = locations_.find(uniform);
  if (found != locations_.end()) return found->second;
  // glGetUniformLocation needs a null-terminated name, which a string_view does not promise. Only
  // a miss pays for this string; a hit is found with the view itself.
  std::string key(uniform);
  int location = glGetUniformLocation(program_, key.c_str());
  // A result of -1 is stored too, so an absent uniform is asked of the driver once.
  locations_.emplace(std::move(key), location);
  return location;
}

}  // namespace engine
