#include "engine/render/render_state.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

RenderState& RenderState::Current() {
  return Runtime::Current().Service<RenderState>();
}

int RenderState::AddImageEffect(ImageEffect effect, int order) {
  if (!effect) throw std::invalid_argument("RenderState::AddImageEffect: empty effect");
  const int id = next_id_++;
  // Stable: equal orders keep the order of adding.
  auto at = std::upper_bound(effects_.begin(), effects_.end(), order,
                             [](int o, const Entry& e) { return o < e.order; });
  effects_.insert(at, Entry{id, order, std::move(effect)});
  return id;
}

void RenderState::RemoveImageEffect(int id) {
  std::erase_if(effects_, [id](const Entry& e) { return e.id == id; });
}

std::vector<const Material*> RenderState::RunImageEffects() {
  // By id, looked up before each call: an effect removed by an earlier one (its component
  // destroyed) is skipped at once; one added meanwhile runs from the next frame.
  std::vector<int> ids;
  ids.reserve(effects_.size());
  for (const Entry& e : effects_)
    ids.push_back(e.id);
  std::vector<const Material*> out;
  for (int id : ids) {
    auto it =
        std::find_if(effects_.begin(), effects_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == effects_.end()) continue;
    ImageEffect fn = it->fn;  // a copy: the call may remove the entry
    if (const Material* m = fn()) out.push_back(m);
  }
  return out;
}

}  // namespace engine
