// The GLES2 entry points the drawing code calls, for a build with no GL at all: no context
// is ever made there, so nothing is drawn; names and counts read back as zero, the way a
// driver answers for objects it never made.
#include <GLES2/gl2.h>

#include <cstring>

extern "C" {

// The void entry points keep no state: a bind, an enable or an upload changes none of the later
// answers, so calls are accepted in any order and with any arguments.
void glActiveTexture(GLenum texture) {}
void glAttachShader(GLuint program, GLuint shader) {}
void glBindAttribLocation(GLuint program, GLuint index, const GLchar *name) {}
void glBindBuffer(GLenum target, GLuint buffer) {}
void glBindFramebuffer(GLenum target, GLuint framebuffer) {}
void glBindTexture(GLenum target, GLuint texture) {}
void glBlendFunc(GLenum sfactor, GLenum dfactor) {}
void glBufferData(GLenum target, GLsizeiptr size, const void *data, GLenum usage) {}
void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void *data) {}
// 0 differs from GL_FRAMEBUFFER_COMPLETE, so a caller that compares the two takes the render
// target as unusable and has to have a path without it.
GLenum glCheckFramebufferStatus(GLenum target) { return 0; }
void glClear(GLbitfield mask) {}
void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {}
void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {}
void glCompileShader(GLuint shader) {}
void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height) {}
// GL keeps program name 0 for "no program" and returns it when creation fails, so a check for zero
// catches this; the same holds for shaders below.
GLuint glCreateProgram() { return 0; }
GLuint glCreateShader(GLenum type) { return 0; }
void glDeleteBuffers(GLsizei n, const GLuint *buffers) {}
void glDeleteFramebuffers(GLsizei n, const GLuint *framebuffers) {}
void glDeleteProgram(GLuint program) {}
void glDeleteShader(GLuint shader) {}
void glDeleteTextures(GLsizei n, const GLuint *textures) {}
void glDisable(GLenum cap) {}
void glDisableVertexAttribArray(GLuint index) {}
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {}
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices) {}
void glEnable(GLenum cap) {}
void glEnableVertexAttribArray(GLuint index) {}
void glFinish() {}
void glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) {}
// Writes n zero names. The clamp comes before the cast because a negative n turned into size_t
// would be a huge length: n = 3 clears 12 bytes, n = -1 clears none. The array must have room for
// n names.
void glGenBuffers(GLsizei n, GLuint *buffers) {
  std::memset(buffers, 0, sizeof(GLuint) * static_cast<size_t>(n > 0 ? n : 0));
}
// Zero is also the name of the default framebuffer, so binding a name from here never refers to an
// object of the caller's own.
void glGenFramebuffers(GLsizei n, GLuint *framebuffers) {
  std::memset(framebuffers, 0, sizeof(GLuint) * static_cast<size_t>(n > 0 ? n : 0));
}
void glGenTextures(GLsizei n, GLuint *textures) {
  std::memset(textures, 0, sizeof(GLuint) * static_cast<size_t>(n > 0 ? n : 0));
}
// Limits such as GL_MAX_TEXTURE_SIZE read as 0 too, so a size derived from one needs a lower bound
// of its own.
void glGetIntegerv(GLenum pname, GLint *data) {
  if (data) *data = 0;
}
// The length leaves out the terminator, so 0 goes with an empty string; the terminator is written
// only if the buffer has room for at least that one byte.
void glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
  if (length) *length = 0;
  if (infoLog && bufSize > 0) infoLog[0] = 0;
}
// GL_LINK_STATUS reads as GL_FALSE, so a link is reported as failed, and GL_INFO_LOG_LENGTH as 0,
// which agrees with the empty log above.
void glGetProgramiv(GLuint program, GLenum pname, GLint *params) {
  if (params) *params = 0;
}
void glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
  if (length) *length = 0;
  if (infoLog && bufSize > 0) infoLog[0] = 0;
}
// GL_COMPILE_STATUS likewise reads as GL_FALSE for any shader.
void glGetShaderiv(GLuint shader, GLenum pname, GLint *params) {
  if (params) *params = 0;
}
// Null is GL's answer on an error, so a caller must test it before building a string from it.
const GLubyte *glGetString(GLenum name) { return nullptr; }
// GL answers -1 for a uniform it cannot find; with 0 a test for -1 passes, and the glUniform calls
// below ignore the location.
GLint glGetUniformLocation(GLuint program, const GLchar *name) { return 0; }
void glLinkProgram(GLuint program) {}
void glPixelStorei(GLenum pname, GLint param) {}
// The buffer is left as it was, so what the caller reads afterwards is what it put there.
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels) {}
void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {}
void glShaderSource(GLuint shader, GLsizei count, const GLchar *const *string, const GLint *length) {}
void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels) {}
void glTexParameteri(GLenum target, GLenum pname, GLint param) {}
void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels) {}
void glUniform1f(GLint location, GLfloat v0) {}
void glUniform1i(GLint location, GLint v0) {}
void glUniform2f(GLint location, GLfloat v0, GLfloat v1) {}
void glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) {}
void glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {}
void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {}
void glUseProgram(GLuint program) {}
void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer) {}
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {}

}  // extern "C"
