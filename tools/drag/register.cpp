#include "tools/drag/register.h"

#include "engine/core/type_registry.h"
#include "tools/drag/drag_in.h"
#include "tools/drag/drag_out.h"
#include "tools/drag/drag_tool.h"

// The places they return to (OriPos, OriSca) are taken when each piece is created.
void RegisterDragTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Global();
  r.Register<DragIn>("DragIn", [](auto& f) {
    f("progress", &DragIn::progress);
    f("TargetPos", &DragIn::TargetPos);
  });
  r.Register<DragOut>("DragOut", [](auto& f) {
    f("progress", &DragOut::progress);
    f("IsMoveOut", &DragOut::IsMoveOut);
  });
  r.Register<DragTool>("DragTool", [](auto& f) {
    f("toolId", &DragTool::toolId);
    f("audioName", &DragTool::audioName);
  });
}
