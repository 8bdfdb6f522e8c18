// Registers the tween types that content files name. Idempotent.
#pragma once

namespace engine {
void RegisterTweenTypes();
}
