// Scene and template files: JSON descriptions of object hierarchies.
//
//   { "objects": [ <object>, ... ] }          a scene (*.scene.json)
//   { "object": <object> }                    a template (*.template.json)
//
//   <object> = { "name": "Player", "active": true, "layer": 0,
//                "transform": { "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [...] },
//                "components": [ { "type": "Hand", "enabled": true, "fields": { ... } } ],
//                "children": [ <object>, ... ] }
//            | { "template": "Block", "name": ..., "active": ..., "transform": ..., ... }
//              (a copy of a template, with its own name, placement and extra parts)
//
// Rotations are Euler angles in degrees. References in fields name objects by their path from a
// root of the same file ("SDKManager/Loading"). Loading fails with one ContentError that names
// the file and the place.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/json_file.h"

namespace engine {

// Reads a scene file into detached hierarchies (no lifecycle has run yet).
std::vector<std::unique_ptr<GameObject>> LoadSceneObjects(const std::string& file);

// The same from text already in memory (a downloaded bundle); `name` stands for the file in
// messages.
std::vector<std::unique_ptr<GameObject>> LoadSceneObjectsFromText(const std::string& name,
                                                                  const std::string& text);
std::unique_ptr<GameObject> LoadTemplateObjectFromText(
    const std::string& name, const std::string& text,
    const std::function<void(GameObject*)>& onBuilt = {});

// Reads a template file. `onBuilt` receives the root before field references are resolved, so a
// template may refer to itself.
std::unique_ptr<GameObject> LoadTemplateObject(
    const std::string& file, const std::function<void(GameObject*)>& onBuilt = {});

// Copies a hierarchy into a detached one (for Instantiate): described fields are copied and
// references inside the hierarchy point at the copies.
std::unique_ptr<GameObject> CloneHierarchy(const GameObject* original);

// Installs this loader as core's scene reader (SceneManager, Resources and Instantiate read
// through it). Runs by itself as the program starts; idempotent.
void RegisterSceneLoader();

}  // namespace engine
