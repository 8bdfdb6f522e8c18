/*
 * Keeps the loaded scenes and switches between them. Asynchronous load calls queue a request, or
 * return an already failed operation; CompletePendingLoads runs the requests stamped in an earlier
 * frame through DoLoad. That reads the content, unloads the old scenes in single mode, attaches
 * the new roots and then calls the loaded handlers. Scenes own their root objects, and the
 * persistent scene sits outside the scene list, so single-mode loads pass it by. LoadSceneFileNow
 * takes the same DoLoad path without the queue.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/content_error.h"
#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/scene_reader.h"

namespace engine {
namespace {

std::string SceneNameFromFile(const std::string& file) {
  std::string name = std::filesystem::path(file).filename().string();
  // The longer suffix must come first, as ".json" matches both: "maps/Town.scene.json" gives
  // "Town", while the other order would give "Town.scene".
  for (const char* suffix : {".scene.json", ".json"}) {
    const std::string s(suffix);
    // The strict size test keeps a file called just ".json" from ending up with an empty name.
    if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
      return name.substr(0, name.size() - s.size());
    }
  }
  return name;
}

}  // namespace

Scene::Scene(std::string name, std::string path, int buildIndex)
    : name_(std::move(name)), path_(std::move(path)), build_index_(buildIndex) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_)
    out.push_back(r.get());
  return out;
}

// Passes ownership to the caller, or returns null when the object is not a root of this scene.
std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* go) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == go) {
      // The pointer is moved out before the erase, which would otherwise destroy the object.
      std::unique_ptr<GameObject> owned = std::move(*it);
      roots_.erase(it);
      return owned;
    }
  }
  return nullptr;
}

// A negative or too large index appends. With three roots, 1 inserts before the second root and 3
// appends.
void Scene::AttachRoot(std::unique_ptr<GameObject> go, int index) {
  if (index < 0 || index >= rootCount()) {
    roots_.push_back(std::move(go));
  } else {
    roots_.insert(roots_.begin() + index, std::move(go));
  }
}

// The persistent scene is not added to scenes_, so loadedScenes() doesn't list it. The empty
// "Untitled" scene gives GetActiveScene a scene to return before the first load.
SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", "", -1)) {
  scenes_.push_back(std::make_unique<Scene>("Untitled", "", -1));
  active_ = scenes_.back().get();
}

SceneManager::~SceneManager() = default;

void SceneManager::SetBuildList(std::vector<std::string> files) {
  build_list_ = std::move(files);
}

std::string SceneManager::SceneNameAt(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) return {};
  return SceneNameFromFile(build_list_[static_cast<std::size_t>(buildIndex)]);
}

// Names are derived from the files on each call. When two files yield the same name, the first one
// wins.
int SceneManager::BuildIndexOf(std::string_view name) const {
  for (int i = 0; i < sceneCountInBuildSettings(); ++i) {
    if (SceneNameAt(i) == name) return i;
  }
  return -1;
}

std::shared_ptr<AsyncOperation> SceneManager::Enqueue(std::string file, int buildIndex,
                                                      LoadSceneMode mode, bool inMemory) {
  auto op = std::make_shared<AsyncOperation>();
  // Frame -1 marks a request not yet stamped; CompletePendingLoads fills it in. The queue and the
  // caller share the operation, so the caller may drop it early.
  pending_.push_back({std::move(file), inMemory, buildIndex, mode, -1, op});
  return op;
}

void SceneManager::AddSceneText(std::string name, std::string text) {
  // Removing first keeps at most one text per name, so adding a name again replaces its text.
  RemoveSceneText(name);
  scene_texts_.emplace_back(std::move(name), std::move(text));
}

bool SceneManager::HasSceneText(std::string_view name) const {
  for (const auto& [n, t] : scene_texts_) {
    if (n == name) return true;
  }
  return false;
}

void SceneManager::RemoveSceneText(std::string_view name) {
  std::erase_if(scene_texts_, [name](const auto& p) { return p.first == name; });
}

// An index out of range is reported through an operation that is already done and failed, not
// through an exception.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    auto op = std::make_shared<AsyncOperation>();
    op->done_ = true;
    op->error_ = "Scene with build index " + std::to_string(buildIndex) +
                 " couldn't be loaded: the build list has " +
                 std::to_string(sceneCountInBuildSettings()) + " scenes";
    Log::Error(op->error_);
    return op;
  }
  return Enqueue(build_list_[static_cast<std::size_t>(buildIndex)], buildIndex, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
  const int index = BuildIndexOf(name);
  // The build list was asked first, so a held text is used only when no file has that name. The
  // text is looked up again when the load runs, so it must still be held then.
  if (index < 0 && HasSceneText(name)) return Enqueue(std::string(name), -1, mode, true);
  if (index < 0) {
    auto op = std::make_shared<AsyncOperation>();
    op->done_ = true;
    op->error_ =
        "Scene '" + std::string(name) + "' couldn't be loaded: it is not in the build list";
    Log::Error(op->error_);
    return op;
  }
  return LoadSceneAsync(index, mode);
}

// A file outside the build list can be loaded too, with build index -1. If it is listed twice, the
// last index is used.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneFileAsync(const std::string& file,
                                                                 LoadSceneMode mode) {
  int index = -1;
  for (int i = 0; i < sceneCountInBuildSettings(); ++i) {
    if (build_list_[static_cast<std::size_t>(i)] == file) index = i;
  }
  return Enqueue(file, index, mode);
}

Scene* SceneManager::LoadSceneFileNow(const std::string& file, LoadSceneMode mode) {
  int index = -1;
  for (int i = 0; i < sceneCountInBuildSettings(); ++i) {
    if (build_list_[static_cast<std::size_t>(i)] == file) index = i;
  }
  // Nothing is caught here, so a ContentError reaches the caller, unlike in the queued path.
  return DoLoad(file, index, mode);
}

void SceneManager::CompletePendingLoads(std::int64_t frame) {
  // Requests made during this frame get their frame stamped now and complete next frame.
  for (Request& r : pending_) {
    if (r.frame < 0) r.frame = frame;
  }
  // A request waiting when the call for frame 7 starts is stamped 7 and runs in the call for frame
  // 8, since 7 < 8. Unstamped requests, added by handlers during this loop, stop it.
  while (!pending_.empty() && pending_.front().frame >= 0 && pending_.front().frame < frame) {
    // The request is taken off the queue before the load, because a loaded handler may queue
    // another one and so move the elements of pending_.
    Request r = std::move(pending_.front());
    pending_.erase(pending_.begin());
    try {
      DoLoad(r.file, r.build_index, r.mode, r.in_memory);
    } catch (const ContentError& e) {
      r.op->error_ = e.what();
      Log::Error(std::string("Scene load failed: ") + e.what());
    }
    // Set after a failure as well, so code waiting for isDone() goes on and can then check
    // failed().
    r.op->done_ = true;
  }
  // A loaded handler that asks for another load is a request of this frame like any other: it
  // completes next frame, never inside this step.
  for (Request& r : pending_) {
    if (r.frame < 0) r.frame = frame;
  }
}

Scene* SceneManager::DoLoad(const std::string& file, int buildIndex, LoadSceneMode mode,
                            bool inMemory) {
  // Read the whole file first, so a broken one leaves the current scenes alone.
  std::vector<std::unique_ptr<GameObject>> roots;
  if (inMemory) {
    const auto it = std::find_if(scene_texts_.begin(), scene_texts_.end(),
                                 [&file](const auto& p) { return p.first == file; });
    if (it == scene_texts_.end()) throw ContentError(file + ": the scene is no longer held");
    roots = GetSceneReader().readSceneText(file + ".scene.json", it->second);
  } else {
    roots = GetSceneReader().readScene(file);
  }
  if (mode == LoadSceneMode::Single) {
    // UnloadScene erases from scenes_, so the loop walks a copy of the pointers.
    std::vector<Scene*> old;
    for (const auto& s : scenes_)
      old.push_back(s.get());
    for (Scene* s : old)
      UnloadScene(s);
  }
  scenes_.push_back(std::make_unique<Scene>(SceneNameFromFile(file), file, buildIndex));
  Scene* scene = scenes_.back().get();
  // An additive load leaves the active scene alone unless there is none.
  if (mode == LoadSceneMode::Single || active_ == nullptr) active_ = scene;
  std::vector<GameObject*> attached;
  for (auto& root : roots) {
    // The raw pointer is taken before the move, which leaves root empty.
    GameObject* go = root.get();
    scene->AttachRoot(std::move(root));
    Lifecycle::SetSceneRecursive(go, scene);
    attached.push_back(go);
  }
  // Every object of the scene exists before the first Awake runs.
  Lifecycle::RefreshActive(attached);
  Log::Info("Scene loaded: " + scene->name());
  // Handlers may add or remove handlers while they run, so the loop uses a copy. One removed
  // during the loop is still called this time.
  auto handlers = loaded_handlers_;
  for (auto& [id, fn] : handlers)
    fn(scene, mode);
  return scene;
}

void SceneManager::UnloadScene(Scene* scene) {
  // Destroying one root may take others with it, so each is held through a Ref and checked again
  // before its turn.
  std::vector<Ref<GameObject>> roots;
  for (GameObject* go : scene->GetRootGameObjects())
    roots.emplace_back(go);
  for (Ref<GameObject>& r : roots) {
    if (GameObject* go = r.get()) Lifecycle::DestroyGameObject(go);
  }
  // Objects created during the destroy steps die with the scene too.
  while (!scene->roots_.empty() && !scene->roots_.front()->destroying_) {
    Lifecycle::DestroyGameObject(scene->roots_.front().get());
  }
  scene->loaded_ = false;
  if (active_ == scene) active_ = nullptr;
  // This erase frees the scene, so it comes last; active_ was cleared before it so as not to point
  // at freed memory.
  std::erase_if(scenes_, [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
}

void SceneManager::SetActiveScene(Scene* scene) {
  // Null and the persistent scene are ignored, and the active scene stays as it was.
  if (scene != nullptr && scene != persistent_.get()) active_ = scene;
}

// The scenes already loaded stay; only the active one changes.
Scene* SceneManager::CreateScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(std::move(name), "", -1));
  active_ = scenes_.back().get();
  return active_;
}

int SceneManager::AddSceneLoaded(LoadedHandler handler) {
  // Ids count up from 1 and are not given out again after a removal, so an old id can't hit a
  // newer handler.
  const int id = next_handler_id_++;
  loaded_handlers_.emplace_back(id, std::move(handler));
  return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
  std::erase_if(loaded_handlers_, [id](const auto& p) { return p.first == id; });
}

// Drops the queued loads first, then empties the ordinary scenes, and the persistent one last. The
// persistent Scene object itself stays, only its roots go.
void SceneManager::UnloadAll() {
  pending_.clear();
  std::vector<Scene*> all;
  for (const auto& s : scenes_)
    all.push_back(s.get());
  for (Scene* s : all)
    UnloadScene(s);
  std::vector<Ref<GameObject>> roots;
  for (GameObject* go : persistent_->GetRootGameObjects())
    roots.emplace_back(go);
  for (Ref<GameObject>& r : roots) {
    if (GameObject* go = r.get()) Lifecycle::DestroyGameObject(go);
  }
  while (!persistent_->roots_.empty() && !persistent_->roots_.front()->destroying_) {
    Lifecycle::DestroyGameObject(persistent_->roots_.front().get());
  }
  // Brings back the state the constructor sets up: one empty scene, which is active.
  scenes_.push_back(std::make_unique<Scene>("Untitled", "", -1));
  active_ = scenes_.back().get();
}

}  // namespace engine
