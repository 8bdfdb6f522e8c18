#include "engine/ui/wants_pointer.h"

namespace engine {

int WantsPointer::ActiveCount() {
  return Runtime::Current().Service<PointerDemand>().count;
}

void WantsPointer::OnEnable() {
  ++Runtime::Current().Service<PointerDemand>().count;
}

void WantsPointer::OnDisable() {
  // Scenes go before the runtime's services, so the count is there; checked all the same.
  if (auto* demand = Runtime::Current().FindService<PointerDemand>()) --demand->count;
}

}  // namespace engine
