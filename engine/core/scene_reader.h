// The reader of scene and template files, as core sees it. Core loads scenes (SceneManager),
// templates (Resources) and copies hierarchies (Instantiate) through it, but the reader itself is
// built above core (engine/assets/scene_loader), which installs itself here as the
// program starts; core never includes it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

struct SceneReader {
  using Roots = std::vector<std::unique_ptr<GameObject>>;
  using OnBuilt = std::function<void(GameObject*)>;

  std::function<Roots(const std::string& file)> readScene;
  std::function<Roots(const std::string& name, const std::string& text)> readSceneText;
  std::function<std::unique_ptr<GameObject>(const std::string& file, const OnBuilt& onBuilt)>
      readTemplate;
  std::function<std::unique_ptr<GameObject>(const GameObject* original)> clone;
};

void SetSceneReader(SceneReader reader);

// The installed reader. Throws ContentError when none is installed.
const SceneReader& GetSceneReader();

}  // namespace engine
