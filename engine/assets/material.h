// Material: how a surface or a UI image is drawn: a shader name, a colour, a main texture and
// named float and vector parameters that effects read ("_Center", "_SliderX", brightness …).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/assets/texture.h"
#include "engine/core/asset.h"
#include "engine/core/math.h"

namespace engine {

class Material : public ScriptableObject {
 public:
  static void Describe(FieldBuilder<Material>& f);  // fields as scene files name them
  std::string shader = "Standard";
  Color color;
  Ref<Texture2D> mainTexture;
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Vec4, std::less<>> vectors;

  bool HasProperty(std::string_view name) const {
    return floats.contains(name) || vectors.contains(name);
  }
  float GetFloat(std::string_view name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
  }
  void SetFloat(std::string_view name, float v) { floats[std::string(name)] = v; }
  Vec4 GetVector(std::string_view name) const {
    auto it = vectors.find(name);
    return it == vectors.end() ? Vec4(0.0f) : it->second;
  }
  void SetVector(std::string_view name, const Vec4& v) { vectors[std::string(name)] = v; }

  // A copy for one user, so changing its parameters leaves the shared asset alone.
  std::unique_ptr<Material> Clone() const;
};

}  // namespace engine
