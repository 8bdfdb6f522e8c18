// LevelMgr: the scene loader. It lives in the start scene, survives every scene change and
// makes every change behind the full-screen overlay "SDKManager/Loading": fade the overlay in
// over one second of game time, load the scene of the level asynchronously (single mode), fade
// it out over one second. Levels map to build indices by SceneIndexOf, so the start scene
// (index 0) is never loaded again.
//
// Rules the game relies on:
//   - All state is static; the component only hosts the frame steps and the loaded listener.
//     Its Awake does not claim the singleton slot (nothing reaches it through Instance()).
//   - LoadScene during a fade-in restarts the fade from clear with the new level; during a
//     fade-out it ends the fade-out at once and fades in from clear.
//   - LoadScene while a scene is loading is remembered (the latest wins) and its fade-in starts
//     when the current load has completed: two loads never overlap.
//   - A load the engine refuses (bad index, broken file) is logged by the engine; the overlay
//     fades out again over the scene that stayed, instead of staying black for good.
//   - LoadTime is empty until the first load completes, then "加载: N ms".
//
// Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "framework/core/mono_sigleton.h"

namespace engine {
class AsyncOperation;
class Image;
}  // namespace engine

// Times the asynchronous load, to the millisecond.
class LoadStopwatch {
 public:
  void Reset() {
    running_ = false;
    elapsed_ = {};
  }
  void Start();
  void Stop();
  std::int64_t ElapsedMilliseconds() const;

 private:
  bool running_ = false;
  std::chrono::steady_clock::time_point started_{};
  std::chrono::steady_clock::duration elapsed_{};
};

class LevelMgr : public MonoSigleton<LevelMgr> {
 public:
  static constexpr const char* kTypeName = "LevelMgr";

  static inline LoadStopwatch sw;
  static inline std::string LoadTime;
  static inline engine::Ref<engine::Image> image;
  static inline float a = 1.0f;
  static inline bool IsLoad = false;
  static inline bool IsComplete = false;
  static inline std::int32_t tmpLv = 0;

  static void LoadScene(int lv);
  static void LoadLv(int lv);
  // Advances the persisted level by one and loads it.
  static void LoadNextLv();
  static void LoadNextLv(int lv);
  static void ReLoadLv();
  // Sets the overlay's alpha clamped to 0..1, keeping its colour.
  static void SetColorAlpha(float alpha);

  // The build index of level `lv` among `sceneCount` scenes: lv mod (count - 1), 0 read as the
  // last scene. With a single scene that scene; with none, -1.
  static int SceneIndexOf(int lv, int sceneCount);
  // True from the end of the fade-in until the engine has finished that load.
  static bool IsLoading() { return loading_; }
  // Puts every static back to its starting value (tests; a fresh run).
  static void ResetForTests();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void BeginLoad();
  static void OnLoaded(int buildIndex);
  static void FinishLoad(bool ok);

  static inline bool loading_ = false;
  static inline int loading_index_ = -1;
  static inline bool queued_ = false;
  static inline std::int32_t queued_lv_ = 0;
  static inline std::shared_ptr<engine::AsyncOperation> op_;
  int loaded_listener_ = 0;
};
