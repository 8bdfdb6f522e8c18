// The texts of the floating tips showing now, oldest first: what a player reads on screen.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "framework/tips/tip_manager.h"

namespace game_testing {

inline std::vector<std::string> ShowingTips() {
  std::vector<std::string> out;
  TipManager* tips = TipManager::Instance();
  for (int i = 0; i < tips->transform()->childCount(); ++i) {
    engine::GameObject* go = tips->transform()->GetChild(i)->gameObject();
    if (go->activeSelf()) out.push_back(go->GetComponentInChildren<engine::Text>(true)->text);
  }
  return out;
}

}  // namespace game_testing
