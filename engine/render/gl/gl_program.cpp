/*
 * Turns a pair of shader sources into one linked program and remembers where its uniforms are. The
 * constructor sends each stage through Compile, which has ForThisContext adapt the text to the
 * context, and then links the two. A stage or link that fails ends in a std::runtime_error
 * carrying InfoLog's text, with the GL objects made so far deleted first. Callers then call Use()
 * before setting values at the locations Uniform() returns.
 */
#include "engine/render/gl/gl_program.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The reported length counts the terminating null and is 0 when there is no log, so at least one
  // byte is kept.
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, log.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, log.data());
  }
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
    log.pop_back();
  return log;
}

GLuint Compile(const std::string& name, GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  const std::string full = ForThisContext(source);
  const char* text = full.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = InfoLog(shader, false);
    glDeleteShader(shader);
    throw std::runtime_error("shader program " + name + ": the " +
                             (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             " stage does not compile: " + log);
  }
  return shader;
}

}  // namespace

std::string ForThisContext(std::string_view source) {
  // A first line naming a version is the writer's note of the dialect; it is replaced.
  std::string_view body = source;
  const std::size_t start = body.find_first_not_of(" \t\r\n");
  if (start != std::string_view::npos && body.substr(start).starts_with("#version")) {
    const std::size_t end = body.find('\n', start);
    // A source that is nothing but its version line has no newline to cut after and leaves an
    // empty body.
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
  }
  // ES has no default float precision in fragment shaders; highp everywhere keeps both APIs'
  // pictures the same (mediump would band the lighting and fog).
  const char* prefix = epoxy_is_desktop_gl()
                           ? "#version 330 core\n"
                           : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             "precision highp sampler2D;\n";
  return std::string(prefix) + std::string(body);
}

GlProgram::GlProgram(std::string name, const char* vertexSource, const char* fragmentSource)
    : name_(std::move(name)) {
  const GLuint vs = Compile(name_, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = 0;
  try {
    fs = Compile(name_, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion here; GL frees them when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = InfoLog(id_, true);
    // The destructor does not run for a constructor that throws, so the program is deleted here.
    glDeleteProgram(id_);
    throw std::runtime_error("shader program " + name_ + " does not link: " + log);
  }
}

GlProgram::~GlProgram() {
  glDeleteProgram(id_);
}

void GlProgram::Use() const {
  glUseProgram(id_);
}

int GlProgram::Uniform(std::string_view uniform) {
  auto it = uniforms_.find(uniform);
  if (it != uniforms_.end()) return it->second;
  // glGetUniformLocation needs a null-terminated name, which a string_view does not promise.
  const std::string key(uniform);
  const int loc = glGetUniformLocation(id_, key.c_str());
  // A -1 is kept too, so an absent uniform asks the driver only once.
  uniforms_.emplace(key, loc);
  return loc;
}

}  // namespace engine
