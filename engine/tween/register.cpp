/*
 * Describes TweenAnimation to the global type registry as pairs of a field name and a member
 * pointer.
 */
#include "engine/tween/register.h"

#include "engine/core/type_registry.h"
#include "engine/tween/tween_animation.h"

namespace engine {

void RegisterTweenTypes() {
  // The lambda is generic, so this one field list serves whatever visitor type the registry passes
  // in.
  TypeRegistry::Global().Register<TweenAnimation>("TweenAnimation", [](auto& f) {
    f("animationType", &TweenAnimation::animationType);
    f("endValue", &TweenAnimation::endValue);
    f("endAlpha", &TweenAnimation::endAlpha);
    f("duration", &TweenAnimation::duration);
    f("delay", &TweenAnimation::delay);
    f("ease", &TweenAnimation::ease);
    f("loops", &TweenAnimation::loops);
    f("loopType", &TweenAnimation::loopType);
    f("autoPlay", &TweenAnimation::autoPlay);
    f("autoKill", &TweenAnimation::autoKill);
  });
}

}  // namespace engine
