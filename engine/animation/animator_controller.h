// The state description an Animator plays, authored in the Animator's fields of a scene or
// template file: parameters, clips (animation_clip.h) and layers of states with transitions.
//
//   { "type": "Animator", "fields": {
//       "parameters": [ { "name": "open", "type": "Bool" },
//                       { "name": "hollow", "type": "Trigger" },
//                       { "name": "speed", "type": "Float", "defaultFloat": 1 } ],
//       "clips": [ { "name": "Shut", "curves": [ { "path": "Hinge", "property": "Rotation",
//                                                  "keys": [ { "time": 0, "value": [0, 0, 0] } ] }
//                                                  ] },
//                  { "name": "Wide", "curves": [ ... [0, 90, 0] ... ] } ],
//       "layers": [ { "name": "Base", "weight": 1, "defaultState": "Closed",
//                     "states": [ { "name": "Closed", "clip": "Shut" },
//                                 { "name": "Open", "clip": "Wide", "speed": 1 } ],
//                     "transitions": [
//                       { "from": "Closed", "to": "Open", "duration": 0.5,
//                         "conditions": [ { "parameter": "open", "mode": "If" } ] },
//                       { "from": "Open", "to": "Closed", "duration": 0.5,
//                         "conditions": [ { "parameter": "open", "mode": "IfNot" } ] } ] } ] } }
//
// Parameters: Bool, Int, Float or Trigger, with defaults defaultBool / defaultInt / defaultFloat.
// A trigger is a bool that the transition it fires clears again.
//
// States play a clip (or none: the state then leaves the layer below untouched) at `speed`.
// `defaultState` is where a layer starts (empty: its first state).
//
// Transitions, checked once a frame per layer while the layer is not already blending:
//   - `from` is a state name, or "*" for any state (checked before the current state's own
//     transitions, and never into the state that is playing);
//   - every condition must hold: If / IfNot (bool or trigger; triggers take If only),
//     Greater / Less than `threshold` (int or float), Equals / NotEqual `threshold` (int);
//   - `exitTime`, when not negative, is the normalised time of the source state (1 = its clip
//     played once) from which the transition may fire; a transition with neither conditions nor
//     an exit time would fire every frame and is refused;
//   - `duration` is the blend time in seconds from the old state's pose to the new one; both
//     states keep playing during the blend.
// The first transition that may fire does. Triggers it used are cleared at the end of the
// frame's pass over the layers, so a trigger that two layers listen to fires once in each.
// Names that do not resolve (states, clips, parameters, paths) are logged once when the animator
// is built, and the part that names them is left out.
//
// Layers are applied in order; each blends its pose over the layers below by its weight (0..1).
// Below layer 0 lies the rest pose: the values the animated properties had when the animator
// was built. Only properties that some clip animates are ever written.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/type_registry.h"

namespace engine {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  bool defaultBool = false;
  int defaultInt = 0;
  float defaultFloat = 0.0f;

  template <class B>
  static void Describe(B& f) {
    f("name", &AnimatorParameter::name);
    f("type", &AnimatorParameter::type);
    f("defaultBool", &AnimatorParameter::defaultBool);
    f("defaultInt", &AnimatorParameter::defaultInt);
    f("defaultFloat", &AnimatorParameter::defaultFloat);
  }
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;

  template <class B>
  static void Describe(B& f) {
    f("parameter", &AnimatorCondition::parameter);
    f("mode", &AnimatorCondition::mode);
    f("threshold", &AnimatorCondition::threshold);
  }
};

struct AnimatorTransition {
  static constexpr const char* kAnyState = "*";

  std::string from;
  std::string to;
  float duration = 0.0f;
  float exitTime = -1.0f;  // negative: none
  std::vector<AnimatorCondition> conditions;

  template <class B>
  static void Describe(B& f) {
    f("from", &AnimatorTransition::from);
    f("to", &AnimatorTransition::to);
    f("duration", &AnimatorTransition::duration);
    f("exitTime", &AnimatorTransition::exitTime);
    f("conditions", &AnimatorTransition::conditions);
  }
};

struct AnimatorState {
  std::string name;
  std::string clip;  // empty: no motion
  float speed = 1.0f;

  template <class B>
  static void Describe(B& f) {
    f("name", &AnimatorState::name);
    f("clip", &AnimatorState::clip);
    f("speed", &AnimatorState::speed);
  }
};

struct AnimatorLayer {
  std::string name;
  float weight = 1.0f;
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  template <class B>
  static void Describe(B& f) {
    f("name", &AnimatorLayer::name);
    f("weight", &AnimatorLayer::weight);
    f("defaultState", &AnimatorLayer::defaultState);
    f("states", &AnimatorLayer::states);
    f("transitions", &AnimatorLayer::transitions);
  }
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::AnimatorParameterType> {
  static constexpr std::array<std::pair<std::string_view, engine::AnimatorParameterType>, 4> values{
      {{"Bool", engine::AnimatorParameterType::Bool},
       {"Int", engine::AnimatorParameterType::Int},
       {"Float", engine::AnimatorParameterType::Float},
       {"Trigger", engine::AnimatorParameterType::Trigger}}};
};

template <>
struct engine::EnumNames<engine::AnimatorConditionMode> {
  static constexpr std::array<std::pair<std::string_view, engine::AnimatorConditionMode>, 6> values{
      {{"If", engine::AnimatorConditionMode::If},
       {"IfNot", engine::AnimatorConditionMode::IfNot},
       {"Greater", engine::AnimatorConditionMode::Greater},
       {"Less", engine::AnimatorConditionMode::Less},
       {"Equals", engine::AnimatorConditionMode::Equals},
       {"NotEqual", engine::AnimatorConditionMode::NotEqual}}};
};
