// Assets: objects loaded by resource path (configuration assets, later sounds and images),
// owned by the resource cache.
#pragma once

#include <string>

#include "engine/core/object.h"

namespace engine {

class Asset : public Object {
 public:
  const std::string& resourcePath() const { return resource_path_; }

 private:
  friend class Resources;
  std::string resource_path_;
};

// A configuration asset described by fields and stored as JSON:
//   { "type": "ItemConfig", "fields": { ... } }
class ScriptableObject : public Asset {};

}  // namespace engine
