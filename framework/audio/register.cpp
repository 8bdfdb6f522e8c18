/*
 * Registers the engine's audio types first, then ties AudioMgr and its channels, clip list and
 * switches to the names under which content sets them.
 */
#include "framework/audio/register.h"

#include "engine/audio/register.h"
#include "engine/core/type_registry.h"
#include "framework/audio/audio_mgr.h"

void RegisterAudioMgrTypes() {
  engine::RegisterAudioTypes();  // AudioSource and the clip loaders the template names
  engine::TypeRegistry::Global().Register<AudioMgr>("AudioMgr", [](auto& f) {
    f("audioPlayer", &AudioMgr::audioPlayer);
    f("musicPlayer", &AudioMgr::musicPlayer);
    f("ClipList", &AudioMgr::ClipList);
    f("aisOn", &AudioMgr::aisOn);
    f("misOn", &AudioMgr::misOn);
  });
}
