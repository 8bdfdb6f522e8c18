// Sections: playback data, building from the fields, stepping (advance, transitions, pose),
// parameters, layers, state queries.
#include "engine/animation/animator.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {
// Time comparisons share the engine's epsilon, so 30 frames of 1/60 s count as 0.5 s.
constexpr double kEpsilon = 1e-6;

// MakeTransition asks this before it stores a condition, so Holds can read the field its mode
// needs without checking the type again.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  using M = AnimatorConditionMode;
  using T = AnimatorParameterType;
  switch (mode) {
    case M::If:
      return type == T::Bool || type == T::Trigger;
    case M::IfNot:
      return type == T::Bool;
    case M::Greater:
    case M::Less:
      return type == T::Int || type == T::Float;
    case M::Equals:
    case M::NotEqual:
      return type == T::Int;
  }
  return false;
}
}  // namespace

// --- playback data ---

struct Animator::Playback {
  struct Param {
    std::string name;
    AnimatorParameterType type;
    bool b = false;  // bools and triggers
    int i = 0;
    float f = 0.0f;
  };
  // One animated property of one transform; several clips may write it.
  struct Binding {
    Ref<Transform> target;
    ClipProperty property;
    Vec3 rest{0.0f};
    Quat restRotation = kIdentityRotation;
  };
  // A pose is a vector of these, indexed like `bindings`. Position and scale use `v`, rotation
  // uses `q`; the other member is carried along but not written to the transform.
  struct Value {
    Vec3 v{0.0f};
    Quat q = kIdentityRotation;
  };
  struct Clip {
    AnimationClip data;             // a copy with keys in time order
    std::vector<int> curveBinding;  // per curve; -1 when its path resolved to nothing
    double duration = 0.0;
  };
  struct Condition {
    int param;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    double duration;
    double exitTime;  // negative: none
    std::vector<Condition> conditions;
  };
  struct State {
    std::string name;
    int clip;  // -1: no motion
    double speed;
  };
  struct Layer {
    std::string name;
    float weight;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int current = -1;
    double currentTime = 0.0;
    int next = -1;  // target of the running transition
    double nextTime = 0.0;
    double blendElapsed = 0.0;
    double blendDuration = 0.0;
  };

  const Animator& owner;
  std::vector<Param> params;
  std::vector<Binding> bindings;
  std::vector<Clip> clips;
  std::vector<Layer> layers;
  // The key prefixes (\"param:\", \"type:\", \"layer:\") keep different faults of one name apart.
  // The set dies with this Playback, so after a Rebind each warning can appear once more.
  std::set<std::string, std::less<>> warned;
  std::vector<Value> pose, layerPose, targetPose;  // scratch, kept to spare allocations

  explicit Playback(const Animator& a) : owner(a) {}

  void Warn(const std::string& key, const std::string& message) {
    if (!warned.insert(key).second) return;
    Log::Warning("Animator on \"" + owner.name() + "\": " + message);
  }
  void ContentFault(const std::string& message) {
    Log::Error("Animator on \"" + owner.name() + "\": " + message);
  }

  int FindParam(std::string_view name) const {
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (params[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }
  // The parameter for a call that expects one of `types`; none (logged once) otherwise.
  Param* ParamFor(std::string_view name, std::initializer_list<AnimatorParameterType> types) {
    const int index = FindParam(name);
    if (index < 0) {
      Warn("param:" + std::string(name), "parameter \"" + std::string(name) + "\" does not exist");
      return nullptr;
    }
    Param& p = params[static_cast<std::size_t>(index)];
    if (std::find(types.begin(), types.end(), p.type) == types.end()) {
      Warn("type:" + std::string(name), "parameter \"" + std::string(name) + "\" is a " +
                                            std::string(EnumName(p.type)) +
                                            ", not the kind asked for");
      return nullptr;
    }
    return &p;
  }
  Layer* LayerAt(int index) {
    if (index < 0 || index >= static_cast<int>(layers.size())) {
      Warn("layer:" + std::to_string(index), "there is no layer " + std::to_string(index));
      return nullptr;
    }
    return &layers[static_cast<std::size_t>(index)];
  }

  // --- building from the fields ---

  void Build() {
    // Parameters and clips come before layers because AddLayer turns their names into indices and
    // would report a later entry as unknown.
    for (const AnimatorParameter& ap : owner.parameters) {
      if (FindParam(ap.name) >= 0) {
        ContentFault("parameter \"" + ap.name + "\" is listed twice; the first one counts");
        continue;
      }
      Param p{ap.name, ap.type};
      // A trigger starts cleared even when defaultBool is true, so it cannot fire a transition
      // before SetTrigger.
      p.b = ap.type == AnimatorParameterType::Bool && ap.defaultBool;
      p.i = ap.defaultInt;
      p.f = ap.defaultFloat;
      params.push_back(std::move(p));
    }
    for (const AnimationClip& ac : owner.clips)
      AddClip(ac);
    for (const AnimatorLayer& al : owner.layers)
      AddLayer(al);
  }

  // Clips that animate the same property of the same transform share one slot, which lets Mix
  // blend them against each other. Two clips rotating "Arm" and one moving it make two bindings.
  int BindingFor(Transform* target, ClipProperty property) {
    for (std::size_t i = 0; i < bindings.size(); ++i) {
      if (bindings[i].target.get() == target && bindings[i].property == property) {
        return static_cast<int>(i);
      }
    }
    Binding b{target, property};
    // Rest values are read once, when the binding is first made. A Rotation binding stores the
    // scale here too, without effect, because only its rotation is applied.
    b.rest = property == ClipProperty::Position ? target->localPosition() : target->localScale();
    b.restRotation = target->localRotation();
    bindings.push_back(b);
    return static_cast<int>(bindings.size() - 1);
  }

  void AddClip(const AnimationClip& ac) {
    for (const Clip& c : clips) {
      if (c.data.name == ac.name) {
        ContentFault("clip \"" + ac.name + "\" is listed twice; the first one counts");
        return;
      }
    }
    Clip clip{ac, {}, 0.0};
    for (AnimationCurve& curve : clip.data.curves) {
      // Two keys at the same time form a jump: the first ends the segment before it, the second
      // starts the next. A stable sort keeps their authored order and so the direction of the
      // jump.
      std::stable_sort(
          curve.keys.begin(), curve.keys.end(),
          [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
      Transform* target =
          curve.path.empty() ? owner.transform() : owner.transform()->Find(curve.path);
      if (target == nullptr) {
        ContentFault("clip \"" + ac.name + "\" animates \"" + curve.path +
                     "\", which is not below this object");
        // The -1 keeps curveBinding as long as the curves, since Sample walks both with one index.
        clip.curveBinding.push_back(-1);
        continue;
      }
      clip.curveBinding.push_back(BindingFor(target, curve.property));
    }
    // Taken after the sort, because Duration reads the last key of each curve as its latest.
    clip.duration = static_cast<double>(clip.data.Duration());
    clips.push_back(std::move(clip));
  }

  int FindClip(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i) {
      if (clips[i].data.name == name) return static_cast<int>(i);
    }
    return -1;
  }

  static int FindState(const Layer& layer, std::string_view name) {
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
      if (layer.states[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  // States are added first, so that transitions and the default state can be looked up in this
  // layer. The layer is kept whatever faults it has, so layer indices match the order of the
  // field.
  void AddLayer(const AnimatorLayer& al) {
    Layer layer;
    layer.name = al.name;
    layer.weight = std::clamp(al.weight, 0.0f, 1.0f);
    const std::string where = "layer \"" + al.name + "\": ";
    for (const AnimatorState& as : al.states) {
      if (FindState(layer, as.name) >= 0) {
        ContentFault(where + "state \"" + as.name + "\" is listed twice; the first one counts");
        continue;
      }
      // An unknown clip leaves -1 here: the state stays and transitions can still name it, but it
      // adds no motion.
      int clip = -1;
      if (!as.clip.empty()) {
        clip = FindClip(as.clip);
        if (clip < 0) {
          ContentFault(where + "state \"" + as.name + "\" plays unknown clip \"" + as.clip + "\"");
        }
      }
      layer.states.push_back({as.name, clip, static_cast<double>(as.speed)});
    }
    for (const AnimatorTransition& at : al.transitions) {
      if (auto t = MakeTransition(layer, at, where)) layer.transitions.push_back(std::move(*t));
    }
    if (!layer.states.empty()) {
      layer.current = al.defaultState.empty() ? 0 : FindState(layer, al.defaultState);
      if (layer.current < 0) {
        ContentFault(where + "default state \"" + al.defaultState + "\" does not exist");
        layer.current = 0;
      }
    }
    layers.push_back(std::move(layer));
  }

  // Resolves names to indices and refuses the whole transition at the first one that fails.
  // Dropping just the bad condition would let the transition fire more easily than authored.
  std::optional<Transition> MakeTransition(const Layer& layer, const AnimatorTransition& at,
                                           const std::string& where) {
    const std::string what = where + "transition \"" + at.from + "\" -> \"" + at.to + "\" ";
    Transition t{-1,
                 -1,
                 std::max(0.0, static_cast<double>(at.duration)),
                 static_cast<double>(at.exitTime),
                 {}};
    if (at.from != AnimatorTransition::kAnyState) {
      t.from = FindState(layer, at.from);
      if (t.from < 0) {
        ContentFault(what + "starts from an unknown state; left out");
        return std::nullopt;
      }
    }
    t.to = FindState(layer, at.to);
    if (t.to < 0) {
      ContentFault(what + "leads to an unknown state; left out");
      return std::nullopt;
    }
    for (const AnimatorCondition& ac : at.conditions) {
      const int param = FindParam(ac.parameter);
      if (param < 0) {
        ContentFault(what + "tests unknown parameter \"" + ac.parameter + "\"; left out");
        return std::nullopt;
      }
      if (!ModeFits(ac.mode, params[static_cast<std::size_t>(param)].type)) {
        ContentFault(what + "tests " +
                     std::string(EnumName(params[static_cast<std::size_t>(param)].type)) + " \"" +
                     ac.parameter + "\" in a way that does not fit it; left out");
        return std::nullopt;
      }
      t.conditions.push_back({param, ac.mode, ac.threshold});
    }
    if (t.conditions.empty() && t.exitTime < 0.0) {
      ContentFault(what + "has neither conditions nor an exit time; left out");
      return std::nullopt;
    }
    return t;
  }

  // --- stepping ---

  double NormalizedTime(const Layer& layer, int state, double time) const {
    // The result is neither wrapped nor capped: a 2 s looping clip after 5 s gives 2.5. An
    // exitTime of 1 therefore stays satisfied after the first pass instead of coming round once
    // per loop.
    const int clip = layer.states[static_cast<std::size_t>(state)].clip;
    const double d = clip < 0 ? 0.0 : clips[static_cast<std::size_t>(clip)].duration;
    return d > 0.0 ? time / d : 1.0;  // nothing to play: done at once
  }

  // The target keeps the time it reached while blending, so its motion goes on without a jump: a
  // 0.5 s blend at speed 1 hands over about 0.5 s, not 0.
  static void Finish(Layer& layer) {
    layer.current = layer.next;
    layer.currentTime = layer.nextTime;
    layer.next = -1;
    layer.nextTime = 0.0;
    layer.blendElapsed = 0.0;
    layer.blendDuration = 0.0;
  }

  // Speed scales the clip times but not the blend: with speed 2 and dt 0.1, nextTime grows by 0.2
  // and blendElapsed by 0.1.
  static void Advance(Layer& layer, double dt) {
    if (layer.current < 0) return;
    layer.currentTime += dt * layer.states[static_cast<std::size_t>(layer.current)].speed;
    if (layer.next < 0) return;
    layer.nextTime += dt * layer.states[static_cast<std::size_t>(layer.next)].speed;
    layer.blendElapsed += dt;
    if (layer.blendElapsed >= layer.blendDuration - kEpsilon) Finish(layer);
  }

  bool Holds(const Condition& c) const {
    const Param& p = params[static_cast<std::size_t>(c.param)];
    switch (c.mode) {
      case AnimatorConditionMode::If:
        return p.b;
      case AnimatorConditionMode::IfNot:
        return !p.b;
      case AnimatorConditionMode::Greater:
        return p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) > c.threshold
                                                    : p.f > c.threshold;
      case AnimatorConditionMode::Less:
        return p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) < c.threshold
                                                    : p.f < c.threshold;
      case AnimatorConditionMode::Equals:
        // The comparison is exact, so with a threshold of 2.5 Equals never holds for an int and
        // NotEqual always does.
        return static_cast<float>(p.i) == c.threshold;
      case AnimatorConditionMode::NotEqual:
        return static_cast<float>(p.i) != c.threshold;
    }
    return false;
  }

  // Exit time and conditions must both allow it. With no conditions all_of is true, so an exit
  // time alone is enough.
  bool MayFire(const Layer& layer, const Transition& t) const {
    if (t.exitTime >= 0.0 &&
        NormalizedTime(layer, layer.current, layer.currentTime) < t.exitTime - kEpsilon) {
      return false;
    }
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [this](const Condition& c) { return Holds(c); });
  }

  // Starts at most one transition per layer and step, and none while one is blending. Triggers it
  // uses are only noted in usedTriggers; clearing them here would hide them from the layers that
  // follow.
  void Evaluate(Layer& layer, std::vector<int>& usedTriggers) {
    if (layer.current < 0 || layer.next >= 0) return;
    const Transition* fired = nullptr;
    for (const bool anyState : {true, false}) {
      for (const Transition& t : layer.transitions) {
        if (anyState ? t.from != -1 : t.from != layer.current) continue;
        // Without this, an any-state transition whose condition stays true would restart its own
        // state again and again. A transition that names the current state as both `from` and `to`
        // is not caught here and does restart it.
        if (anyState && t.to == layer.current) continue;
        if (MayFire(layer, t)) {
          fired = &t;
          break;
        }
      }
      if (fired) break;
    }
    if (fired == nullptr) return;
    // Only the transition that fired uses up its triggers; those tested and not taken leave theirs
    // set.
    for (const Condition& c : fired->conditions) {
      if (params[static_cast<std::size_t>(c.param)].type == AnimatorParameterType::Trigger) {
        usedTriggers.push_back(c.param);
      }
    }
    layer.next = fired->to;
    layer.nextTime = 0.0;
    layer.blendElapsed = 0.0;
    layer.blendDuration = fired->duration;
    // With no blend the switch is done at once, so ApplyPose in the same step already shows the
    // new state at time 0.
    if (layer.blendDuration <= kEpsilon) Finish(layer);
  }

  // Overwrites only the slots this clip animates; the others keep what the caller put there, the
  // pose of the layers below.
  void Sample(std::vector<Value>& out, const Layer& layer, int state, double time) const {
    const int clipIndex = layer.states[static_cast<std::size_t>(state)].clip;
    if (clipIndex < 0) return;
    const Clip& clip = clips[static_cast<std::size_t>(clipIndex)];
    const float t = clip.data.ClipTime(time);
    for (std::size_t i = 0; i < clip.data.curves.size(); ++i) {
      const int b = clip.curveBinding[i];
      if (b < 0) continue;
      const Vec3 v = clip.data.curves[i].Sample(t);
      Value& slot = out[static_cast<std::size_t>(b)];
      if (clip.data.curves[i].property == ClipProperty::Rotation) {
        slot.q = RotationFromEuler(v);
      } else {
        slot.v = v;
      }
    }
  }

  static void Mix(std::vector<Value>& a, const std::vector<Value>& b, float t) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      a[i].v = glm::mix(a[i].v, b[i].v, t);
      a[i].q = glm::slerp(a[i].q, b[i].q, t);  // the short way round
    }
  }

  // Starts from the rest pose each frame rather than from the transforms, so partial weights do
  // not pile up over time. With rest 0, a layer at 10 and weight 0.5 gives 5; a second at 20 and
  // weight 0.5 then gives 12.5.
  void ApplyPose() {
    pose.resize(bindings.size());
    for (std::size_t i = 0; i < bindings.size(); ++i) {
      pose[i] = {bindings[i].rest, bindings[i].restRotation};
    }
    for (const Layer& layer : layers) {
      if (layer.current < 0 || layer.weight <= 0.0f) continue;
      // Both sides of a blend start from the pose below, so a property that neither clip touches
      // mixes with itself and passes through. One that only the target state animates eases in
      // from the value below.
      layerPose = pose;
      Sample(layerPose, layer, layer.current, layer.currentTime);
      if (layer.next >= 0) {
        targetPose = pose;
        Sample(targetPose, layer, layer.next, layer.nextTime);
        // A 0.5 s blend that is 0.1 s in gives t = 0.2. Evaluate finishes blends of no length
        // itself, so the 1.0 only guards the division.
        const double t = layer.blendDuration > 0.0 ? layer.blendElapsed / layer.blendDuration : 1.0;
        Mix(layerPose, targetPose, static_cast<float>(std::clamp(t, 0.0, 1.0)));
      }
      Mix(pose, layerPose, layer.weight);
    }
    for (std::size_t i = 0; i < bindings.size(); ++i) {
      // A target that is gone is skipped but keeps its slot, so the indices in curveBinding stay
      // valid.
      Transform* t = bindings[i].target.get();
      if (t == nullptr) continue;
      // Writing only changes keeps still parts from looking moved to physics and rendering.
      switch (bindings[i].property) {
        case ClipProperty::Position:
          if (t->localPosition() != pose[i].v) t->SetLocalPosition(pose[i].v);
          break;
        case ClipProperty::Rotation:
          if (t->localRotation() != pose[i].q) t->SetLocalRotation(pose[i].q);
          break;
        case ClipProperty::Scale:
          if (t->localScale() != pose[i].v) t->SetLocalScale(pose[i].v);
          break;
      }
    }
  }

  // The order matters: time moves first, transitions are judged on the new times, and the pose
  // comes last to show the outcome. A blend started here has blendElapsed 0, so this frame still
  // shows the old state and mixing begins with the next step.
  void Step(double dt) {
    for (Layer& layer : layers)
      Advance(layer, dt);
    std::vector<int> usedTriggers;
    for (Layer& layer : layers)
      Evaluate(layer, usedTriggers);
    for (int p : usedTriggers)
      params[static_cast<std::size_t>(p)].b = false;
    ApplyPose();
  }
};

// Defined here because unique_ptr needs the complete Playback type to destroy it, and the header
// only declares it.
Animator::Animator() = default;
Animator::~Animator() = default;

// The fields and rest values are captured at this moment, so even a mere query before the first
// frame fixes the rest pose.
Animator::Playback& Animator::EnsureBuilt() const {
  if (!playback_) {
    // Built on first use; a const getter may be that use.
    playback_ = std::make_unique<Playback>(*this);
    playback_->Build();
  }
  return *playback_;
}

// Dropping the old Playback also loses layer weights set at run time, running blends and set
// triggers. A hinge that a clip left at 90 degrees gets 90 as its new rest rotation.
void Animator::Rebind() {
  playback_.reset();
  EnsureBuilt();
}

void Animator::AnimationStep(double dt) {
  EnsureBuilt().Step(dt);
}

// --- parameters ---

void Animator::SetBool(std::string_view name, bool value) {
  if (auto* p = EnsureBuilt().ParamFor(name, {AnimatorParameterType::Bool})) p->b = value;
}

bool Animator::GetBool(std::string_view name) const {
  // Reading a trigger is allowed and tells whether it still waits for a transition; SetBool
  // refuses triggers.
  auto* p =
      EnsureBuilt().ParamFor(name, {AnimatorParameterType::Bool, AnimatorParameterType::Trigger});
  return p != nullptr && p->b;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (auto* p = EnsureBuilt().ParamFor(name, {AnimatorParameterType::Int})) p->i = value;
}

int Animator::GetInteger(std::string_view name) const {
  auto* p = EnsureBuilt().ParamFor(name, {AnimatorParameterType::Int});
  return p != nullptr ? p->i : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (auto* p = EnsureBuilt().ParamFor(name, {AnimatorParameterType::Float})) p->f = value;
}

float Animator::GetFloat(std::string_view name) const {
  auto* p = EnsureBuilt().ParamFor(name, {AnimatorParameterType::Float});
  return p != nullptr ? p->f : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
  if (auto* p = EnsureBuilt().ParamFor(name, {AnimatorParameterType::Trigger})) p->b = true;
}

// Takes back a trigger that no transition has used yet; a blend it has already started goes on.
void Animator::ResetTrigger(std::string_view name) {
  if (auto* p = EnsureBuilt().ParamFor(name, {AnimatorParameterType::Trigger})) p->b = false;
}

bool Animator::HasParameter(std::string_view name) const {
  // Goes to FindParam directly, so asking for a missing name logs nothing.
  return EnsureBuilt().FindParam(name) >= 0;
}

// --- layers ---

int Animator::layerCount() const {
  return static_cast<int>(EnsureBuilt().layers.size());
}

int Animator::GetLayerIndex(std::string_view name) const {
  const auto& layers = EnsureBuilt().layers;
  // AddLayer accepts repeated layer names, so of two equal ones the first index is returned.
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  const Playback::Layer* l = EnsureBuilt().LayerAt(layer);
  return l != nullptr ? l->weight : 0.0f;
}

// Changes the built layer and not the `layers` field, so a Rebind brings back the authored weight.
void Animator::SetLayerWeight(int layer, float weight) {
  Playback::Layer* l = EnsureBuilt().LayerAt(layer);
  if (l == nullptr) return;
  // NaN reads as 0: a broken weight must not spread NaN into every transform below.
  l->weight = weight >= 0.0f ? std::min(weight, 1.0f) : 0.0f;
}

// --- state queries ---

std::string Animator::GetCurrentStateName(int layer) const {
  const Playback::Layer* l = EnsureBuilt().LayerAt(layer);
  if (l == nullptr || l->current < 0) return {};
  return l->states[static_cast<std::size_t>(l->current)].name;
}

std::string Animator::GetNextStateName(int layer) const {
  const Playback::Layer* l = EnsureBuilt().LayerAt(layer);
  if (l == nullptr || l->next < 0) return {};
  return l->states[static_cast<std::size_t>(l->next)].name;
}

bool Animator::IsInTransition(int layer) const {
  const Playback::Layer* l = EnsureBuilt().LayerAt(layer);
  return l != nullptr && l->next >= 0;
}

float Animator::GetCurrentNormalizedTime(int layer) const {
  Playback& p = EnsureBuilt();
  const Playback::Layer* l = p.LayerAt(layer);
  if (l == nullptr || l->current < 0) return 0.0f;
  // The whole part counts finished passes: 2.5 is halfway through the third. A state with no clip,
  // or a clip of zero length, reads 1.
  return static_cast<float>(p.NormalizedTime(*l, l->current, l->currentTime));
}

// --- fields ---

void Animator::Describe(FieldBuilder<Animator>& f) {
  f("parameters", &Animator::parameters);
  f("clips", &Animator::clips);
  f("layers", &Animator::layers);
}

}  // namespace engine
