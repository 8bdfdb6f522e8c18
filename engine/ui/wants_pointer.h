// WantsPointer: marks an interface element the player must click while it shows (a trading
// panel, an ad with its Close button). While one is active and enabled, the window frees a
// cursor it had captured for looking around, and captures it again when the last one goes, so
// nobody has to know about Tab to close an ad.
#pragma once

#include "engine/core/component.h"
#include "engine/core/runtime.h"

namespace engine {

class WantsPointer : public Behaviour {
 public:
  // How many are active and enabled in the current runtime.
  static int ActiveCount();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The count behind WantsPointer::ActiveCount, one per runtime.
class PointerDemand final : public RuntimeService {
 public:
  explicit PointerDemand(Runtime& /*runtime*/) {}
  int count = 0;
};

}  // namespace engine
