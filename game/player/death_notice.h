// Why the guard killed the player, shown over everything (above the loading fade) from the fall
// until the reloaded cell shows: a heading and the reason, in the market's language.
#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace death_notice {

// The reasons, keyed by their Chinese texts (the language table has their English rows).
inline constexpr const char* kCaught = "你被狱警抓住了!";
inline constexpr const char* kPileSeen = "狱警看见了土堆。";
inline constexpr const char* kRugRolled = "地毯没有铺平。";
inline constexpr const char* kOutside = "你不在牢房里。";

inline constexpr float kSeconds = 3.5f;     // the fall (1 s), the reload and the fade back in
inline constexpr int kSortingOrder = 1100;  // above the loading overlay (1000)

// Shows `reason` (a Chinese key) and destroys itself kSeconds later, across the reload.
engine::GameObject* Show(const std::string& reason);

}  // namespace death_notice
