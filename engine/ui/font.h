// Font: a typeface asset that texts name. It only names the face (a family such as
// "wqy-microhei", or a font file); the painter resolves it and falls back to its default face
// when it can't. Stored as JSON:
//   { "type": "Font", "fields": { "file": "wqy-microhei" } }
#pragma once

#include <string>

#include "engine/core/asset.h"

namespace engine {

class Font final : public ScriptableObject {
 public:
  static void Describe(FieldBuilder<Font>& f);  // fields as scene files name them
  std::string file;  // face name or font file; empty for the painter's default face
};

}  // namespace engine
