// Scenes and the scene manager: a build list of scene files, single-mode asynchronous loads that
// complete on a later frame, the active scene, and the scene-loaded notification.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  Scene(std::string name, std::string path, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  int buildIndex() const { return build_index_; }
  bool isLoaded() const { return loaded_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class GameObject;
  friend class Transform;
  friend class Lifecycle;
  friend class SceneManager;
  friend class Runtime;
  friend class Object;

  std::unique_ptr<GameObject> DetachRoot(GameObject* go);
  void AttachRoot(std::unique_ptr<GameObject> go, int index = -1);
  std::vector<std::unique_ptr<GameObject>>& roots() { return roots_; }

  std::string name_;
  std::string path_;
  int build_index_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// Progress of an asynchronous scene load.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  friend class SceneManager;
  bool done_ = false;
  std::string error_;
};

class SceneManager {
 public:
  using LoadedHandler = std::function<void(Scene*, LoadSceneMode)>;

  SceneManager();
  ~SceneManager();

  // Scene files in build order; a scene's name is its file name without ".scene.json".
  void SetBuildList(std::vector<std::string> files);
  int sceneCountInBuildSettings() const { return static_cast<int>(build_list_.size()); }
  std::string SceneNameAt(int buildIndex) const;
  int BuildIndexOf(std::string_view name) const;

  // Starts a load that completes in the scene-load step of a later frame. In single mode the
  // loaded scenes are destroyed first (objects kept across loads stay), the new one becomes
  // active, and the loaded handlers run. A file that fails to load leaves the current scenes as
  // they are and logs why; the operation reports the error.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                 LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                 LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneFileAsync(const std::string& file,
                                                     LoadSceneMode mode = LoadSceneMode::Single);
  // Makes a scene held in memory (from a downloaded bundle) loadable by name; a scene of the
  // build list with the same name wins.
  void AddSceneText(std::string name, std::string text);
  bool HasSceneText(std::string_view name) const;
  void RemoveSceneText(std::string_view name);

  // Loads at once (the first scene at start-up, before the first frame). Throws ContentError.
  Scene* LoadSceneFileNow(const std::string& file, LoadSceneMode mode = LoadSceneMode::Single);

  Scene* GetActiveScene() const { return active_; }
  void SetActiveScene(Scene* scene);
  // An empty scene, made active; tests build their objects in one.
  Scene* CreateScene(std::string name);
  const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return scenes_; }
  // The scene that holds objects kept across loads.
  Scene* persistentScene() const { return persistent_.get(); }

  int AddSceneLoaded(LoadedHandler handler);
  void RemoveSceneLoaded(int id);

  // Frame step: completes requests made in an earlier frame.
  void CompletePendingLoads(std::int64_t frame);
  bool hasPendingLoads() const { return !pending_.empty(); }
  // Destroys every scene, the persistent one too (shutdown).
  void UnloadAll();

 private:
  struct Request {
    std::string file;  // or the name of a scene held in memory
    bool in_memory;
    int build_index;
    LoadSceneMode mode;
    std::int64_t frame;
    std::shared_ptr<AsyncOperation> op;
  };
  std::shared_ptr<AsyncOperation> Enqueue(std::string file, int buildIndex, LoadSceneMode mode,
                                          bool inMemory = false);
  Scene* DoLoad(const std::string& file, int buildIndex, LoadSceneMode mode, bool inMemory = false);
  void UnloadScene(Scene* scene);

  std::vector<std::string> build_list_;
  std::vector<std::pair<std::string, std::string>> scene_texts_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  std::vector<Request> pending_;
  std::vector<std::pair<int, LoadedHandler>> loaded_handlers_;
  int next_handler_id_ = 1;
};

}  // namespace engine
