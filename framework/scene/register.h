// Registers the scene-flow components that content files name. Idempotent.
#pragma once

void RegisterSceneTypes();
