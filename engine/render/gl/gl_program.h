// GlProgram: a linked OpenGL shader program with its uniform locations looked up once. Needs a
// current context; handles are plain numbers so no GL header leaks out of the renderer.
//
// Sources are written once for both APIs, in the common ground of GLSL 3.30 core and GLSL ES
// 3.00 (explicit attribute locations, `in`/`out`, texelFetch, gl_VertexID): each stage gets the
// current context's version line (and, on ES, highp defaults) in place of any it starts with.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// `source` with the version line and precision defaults of the current context.
std::string ForThisContext(std::string_view source);

class GlProgram {
 public:
  // Throws std::runtime_error naming the program and quoting the driver's log when a stage
  // doesn't compile or the program doesn't link.
  GlProgram(std::string name, const char* vertexSource, const char* fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  void Use() const;
  unsigned id() const { return id_; }
  const std::string& name() const { return name_; }
  // -1 when the program has no such active uniform.
  int Uniform(std::string_view uniform);

 private:
  std::string name_;
  unsigned id_ = 0;
  std::map<std::string, int, std::less<>> uniforms_;
};

}  // namespace engine
