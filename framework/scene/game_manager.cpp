/*
 * Starts the level music from Start and binds IsStart for scene files.
 */
#include "framework/scene/game_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "framework/audio/audio_mgr.h"

void GameManager::OnInstanceAwake() {
}

void GameManager::Start() {
  AudioMgr::Instance()->playMusic("lvBg");
}

// --- fields ---

void GameManager::Describe(engine::FieldBuilder<GameManager>& f) {
  // RegisterSceneTypes binds the same name; keep the two in step.
  f("IsStart", &GameManager::IsStart);
}
