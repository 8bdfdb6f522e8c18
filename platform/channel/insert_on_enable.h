// InertEnable: asks for an interstitial when a panel or button shows. Every enable of every
// InertEnable counts once in the shared `intime` (never reset in the run); from the enable whose
// count reaches the ad manager's startAdtime on, each enable asks for an interstitial, which the
// manager's own interval gate may still drop. With `isdelay` the check comes 0.01 s (game time)
// after the enable, else at once; it logs "<object>==onenable<count>".
#pragma once

#include <cstdint>

#include "engine/core/component.h"

class InertEnable : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<InertEnable>& f);  // fields as scene files name them
  // Enables counted over all InertEnable objects in the run.
  static inline std::int32_t intime = 0;

  bool isdelay = false;  // check 0.01 s after the enable instead of at once

 protected:
  void OnEnable() override;

 private:
  void Check();
};
