/*
 * Fills the global type registry with the physics types, then Camera and FirstPersonController,
 * tying a text key to a pointer to each listed member. Scene files use these keys, so changing one
 * breaks the files that hold it.
 */
#include "engine/character/register.h"

#include "engine/character/first_person_controller.h"
#include "engine/core/type_registry.h"
#include "engine/physics/register.h"
#include "engine/render/camera.h"

namespace engine {

void RegisterCharacterTypes() {
  RegisterPhysicsTypes();
  TypeRegistry& r = TypeRegistry::Global();
  r.Register<Camera>("Camera", [](auto& f) {
    f("fieldOfView", &Camera::fieldOfView);
    f("nearClipPlane", &Camera::nearClipPlane);
    f("farClipPlane", &Camera::farClipPlane);
    f("isMain", &Camera::isMain);
  });
  // Only settings are listed; pitch, vertical speed and the ground flags are run-time state and
  // stay out.
  r.Register<FirstPersonController>("FirstPersonController", [](auto& f) {
    f("radius", &FirstPersonController::radius);
    f("height", &FirstPersonController::height);
    f("MoveSpeed", &FirstPersonController::MoveSpeed);
    f("SprintMultiplier", &FirstPersonController::SprintMultiplier);
    f("LookSensitivity", &FirstPersonController::LookSensitivity);
    f("JumpHeight", &FirstPersonController::JumpHeight);
    f("Gravity", &FirstPersonController::Gravity);
    f("StepHeight", &FirstPersonController::StepHeight);
    f("LowestHeight", &FirstPersonController::LowestHeight);
  });
}

}  // namespace engine
