// Registers the drag components (DragIn, DragOut, DragTool) with the engine's type registry.
// Idempotent; tools/register_types.cpp calls it, tests may too.
#pragma once

void RegisterDragTypes();
