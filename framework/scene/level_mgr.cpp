#include "framework/scene/level_mgr.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "framework/registries/prefab_manager.h"
#include "game_data/game_data.h"

// --- stopwatch ---

void LoadStopwatch::Start() {
  if (running_) return;
  running_ = true;
  started_ = std::chrono::steady_clock::now();
}

void LoadStopwatch::Stop() {
  if (!running_) return;
  elapsed_ += std::chrono::steady_clock::now() - started_;
  running_ = false;
}

std::int64_t LoadStopwatch::ElapsedMilliseconds() const {
  auto total = elapsed_;
  if (running_) total += std::chrono::steady_clock::now() - started_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(total).count();
}

namespace {

// `a` sums float frame deltas: sixty steps of 1/60 s reach 0.9999997, not 1. Without a little
// slack a one-second fade would take one frame more (the engine's waits do the same).
constexpr float kFadeSlack = 1e-5f;

}  // namespace

// --- operations ---

void LevelMgr::LoadScene(int lv) {
  tmpLv = lv;
  if (loading_) {
    // Never two loads at once: this one waits for the current load, the latest call winning.
    queued_ = true;
    queued_lv_ = lv;
    return;
  }
  SetColorAlpha(0.0f);
  IsLoad = true;
  IsComplete = false;  // a fade-out in progress ends now; the fade-in starts from clear
  a = 0.0f;
}

void LevelMgr::LoadLv(int lv) {
  LoadScene(lv);
}

void LevelMgr::LoadNextLv() {
  const std::int32_t next = GameData::Lv() + 1;
  GameData::SetLv(next);
  LoadScene(next);
}

void LevelMgr::LoadNextLv(int lv) {
  LoadScene(lv);
}

void LevelMgr::ReLoadLv() {
  LoadScene(GameData::Lv());
}

void LevelMgr::SetColorAlpha(float alpha) {
  engine::Image* img = image.get();
  if (img == nullptr) return;
  img->color.a = std::clamp(alpha, 0.0f, 1.0f);
}

int LevelMgr::SceneIndexOf(int lv, int sceneCount) {
  if (sceneCount <= 0) return -1;
  if (sceneCount == 1) return 0;  // lv mod 0 would divide by zero
  const int index = lv % (sceneCount - 1);
  return index == 0 ? sceneCount - 1 : index;
}

void LevelMgr::ResetForTests() {
  sw = LoadStopwatch{};
  LoadTime.clear();
  image = nullptr;
  a = 1.0f;
  IsLoad = false;
  IsComplete = false;
  tmpLv = 0;
  loading_ = false;
  loading_index_ = -1;
  queued_ = false;
  queued_lv_ = 0;
  op_.reset();
}

// --- loading ---

void LevelMgr::BeginLoad() {
  engine::SceneManager& scenes = engine::Runtime::Current().scenes();
  const int index = SceneIndexOf(tmpLv, scenes.sceneCountInBuildSettings());
  sw.Reset();
  sw.Start();
  loading_ = true;
  loading_index_ = index;
  op_ = scenes.LoadSceneAsync(index, engine::LoadSceneMode::Single);
}

void LevelMgr::OnLoaded(int buildIndex) {
  if (!loading_ || buildIndex != loading_index_) return;  // not the load we are waiting for
  FinishLoad(true);
}

void LevelMgr::FinishLoad(bool ok) {
  loading_ = false;
  loading_index_ = -1;
  op_.reset();
  a = 1.0f;
  SetColorAlpha(1.0f);
  if (ok) {
    LoadTime = "加载: " + std::to_string(sw.ElapsedMilliseconds()) + " ms";
  }
  sw.Stop();
  if (queued_) {
    // The overlay stays opaque and the waiting load starts now: no glimpse of the scene in
    // between, no second fade-in.
    queued_ = false;
    tmpLv = queued_lv_;
    BeginLoad();
    return;
  }
  IsComplete = true;
}

// --- lifecycle ---

void LevelMgr::Awake() {
  // No singleton registration: the loader is used through its static state only.
  engine::GameObject* overlay = engine::GameObject::Find("SDKManager/Loading");
  image = overlay != nullptr ? overlay->GetComponent<engine::Image>() : nullptr;
  if (!image.alive()) {
    engine::Log::Error(
        "LevelMgr: no overlay image at SDKManager/Loading; scene changes won't fade");
  }
  engine::Object::DontDestroyOnLoad(gameObject());
  loaded_listener_ = engine::Runtime::Current().scenes().AddSceneLoaded(
      [](engine::Scene* scene, engine::LoadSceneMode) {
        if (scene != nullptr) OnLoaded(scene->buildIndex());
      });
  PrefabManager::loadPrefab(PrefabManager::Ui, PrefabManager::Ui,
                            [] { engine::Log::Info("Ui加载完成!"); });
}

void LevelMgr::Start() {
  LoadScene(GameData::Lv());
}

void LevelMgr::Update() {
  // A refused load never reports itself loaded: bring the current scene back into view.
  if (loading_ && op_ && op_->isDone() && op_->failed()) FinishLoad(false);

  const float dt = engine::Time::deltaTime();
  if (IsLoad) {
    a += dt;
    if (a >= 1.0f - kFadeSlack) a = 1.0f;
    SetColorAlpha(a);
    if (a >= 1.0f) {
      IsLoad = false;
      BeginLoad();
    }
  }
  if (IsComplete) {
    a -= dt;
    if (a <= kFadeSlack) a = 0.0f;
    SetColorAlpha(a);
    if (a <= 0.0f) {
      IsComplete = false;
    }
  }
}

void LevelMgr::OnDestroy() {
  if (loaded_listener_ != 0 && engine::Runtime::HasCurrent()) {
    engine::Runtime::Current().scenes().RemoveSceneLoaded(loaded_listener_);
  }
}
