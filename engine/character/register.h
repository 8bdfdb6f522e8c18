// Registers the types of the player's body and what it stands on and looks through: the colliders
// (RegisterPhysicsTypes), Camera and FirstPersonController. Idempotent.
#pragma once

namespace engine {
void RegisterCharacterTypes();
}
