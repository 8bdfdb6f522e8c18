/*
 * Turns the component's fields into one held tween and drives it. Only Make builds the tween, so
 * field changes reach the next one made, not one still active. Play and Restart call Make when the
 * held tween is inactive; Pause and Kill act on the handle alone.
 */
#include "engine/tween/tween_animation.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_alpha.h"

namespace engine {

void TweenAnimation::Start() {
  if (autoPlay) Play();
}

void TweenAnimation::OnDestroy() {
  tween_.Kill();
}

bool TweenAnimation::Make() {
  // A complete tween kept by autoKill off still counts as active, so nothing new is built over it.
  if (tween_.IsActive()) return true;
  Transform* t = transform();
  switch (animationType) {
    case TweenAnimationType::Move:
      tween_ = DOMove(t, endValue, duration);
      break;
    case TweenAnimationType::LocalMove:
      tween_ = DOLocalMove(t, endValue, duration);
      break;
    case TweenAnimationType::Rotate:
      tween_ = DORotate(t, endValue, duration);
      break;
    case TweenAnimationType::LocalRotate:
      tween_ = DOLocalRotate(t, endValue, duration);
      break;
    case TweenAnimationType::Scale:
      tween_ = DOScale(t, endValue, duration);
      break;
    case TweenAnimationType::Fade: {
      Component* faded = FindAlphaComponent(gameObject());
      if (faded == nullptr) {
        Log::Warning("TweenAnimation on \"" + name() + "\": no component with an alpha to fade");
        return false;
      }
      tween_ = DOFade(faded, endAlpha, duration);
      break;
    }
  }
  // On an empty handle from the factory these calls do nothing, and the return below gives false.
  // The link ends the tween with this component even if the animated target lives on.
  tween_.SetEase(ease)
      .SetLoops(loops, loopType)
      .SetDelay(delay)
      .SetAutoKill(autoKill)
      .SetLink(this);
  return tween_.IsActive();
}

void TweenAnimation::Play() {
  if (!tween_.IsActive()) {
    Make();
    return;
  }
  tween_.Play();
}

void TweenAnimation::Pause() {
  tween_.Pause();
}

void TweenAnimation::Restart() {
  if (!tween_.IsActive()) {
    Make();
    return;
  }
  // Goes back to the start value captured at the first play, not the present placement, and waits
  // out the delay again.
  tween_.Restart();
}

void TweenAnimation::Kill() {
  tween_.Kill();
}

// --- fields ---

void TweenAnimation::Describe(FieldBuilder<TweenAnimation>& f) {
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
}

}  // namespace engine
