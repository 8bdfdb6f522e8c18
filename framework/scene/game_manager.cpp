#include "framework/scene/game_manager.h"

#include "engine/core/game_object.h"
#include "framework/audio/audio_mgr.h"

void GameManager::Awake() {
  MonoSigleton::Awake();
  if (gameObject()->destroyPending()) return;
}

void GameManager::Start() {
  AudioMgr::Instance()->playMusic("lvBg");
}
