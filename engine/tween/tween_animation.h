// TweenAnimation: a tween set up in a scene file and held by its object (a pulsing label, a
// wobbling button). It plays on start when autoPlay is set; code plays, pauses and restarts it.
// Its tween is kept after completion (autoKill off by default) so Restart can replay it, and
// dies with the component.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {

enum class TweenAnimationType {
  Move,         // world position to endValue
  LocalMove,    // local position to endValue
  Rotate,       // world Euler angles to endValue, the shortest way
  LocalRotate,  // local Euler angles to endValue, the shortest way
  Scale,        // local scale to endValue
  Fade,         // alpha of the object's first component that has one to endAlpha
};

template <>
struct EnumNames<TweenAnimationType> {
  static constexpr std::array<std::pair<std::string_view, TweenAnimationType>, 6> values{{
      {"Move", TweenAnimationType::Move},
      {"LocalMove", TweenAnimationType::LocalMove},
      {"Rotate", TweenAnimationType::Rotate},
      {"LocalRotate", TweenAnimationType::LocalRotate},
      {"Scale", TweenAnimationType::Scale},
      {"Fade", TweenAnimationType::Fade},
  }};
};

class TweenAnimation : public Behaviour {
 public:
  static void Describe(FieldBuilder<TweenAnimation>& f);  // fields as scene files name them
  TweenAnimationType animationType = TweenAnimationType::Move;
  Vec3 endValue{0.0f};
  float endAlpha = 0.0f;
  float duration = 1.0f;
  float delay = 0.0f;
  Ease ease = kDefaultEase;
  int loops = 1;  // -1: without end
  LoopType loopType = LoopType::Restart;
  bool autoPlay = true;
  bool autoKill = false;

  // Makes the tween on first use (from the placement of that moment) and plays it, or resumes
  // it when paused; a tween that is playing or complete is left as it is. Safe every frame.
  void Play();
  void Pause();
  // Back to the start and playing again (makes the tween if there is none yet).
  void Restart();
  void Kill();
  bool IsPlaying() const { return tween_.IsPlaying(); }
  // The held tween, for callbacks (OnComplete) set from code; empty before the first Play.
  Tween tween() const { return tween_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool Make();

  Tween tween_;
};

}  // namespace engine
