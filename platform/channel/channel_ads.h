// The ad manager as the channel components reach it: the live one, or none with a warning that
// names the component, so a scene without the start scene's services shows why nothing happens.
#pragma once

#include <string>

#include "engine/core/log.h"
#include "platform/ads/ad_manager.h"

inline ADManager* ChannelAds(const std::string& who) {
  ADManager* ad = ADManager::_instance.get();
  if (ad == nullptr) engine::Log::Warning(who + ": no ADManager, nothing is asked of the host");
  return ad;
}
