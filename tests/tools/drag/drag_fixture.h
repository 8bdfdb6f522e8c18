// Shared fixture for the drag components: a fresh runtime on the game's content with an empty
// save store and the shipped sound service (its null back end records what plays), a
// 1920x1080 screen with one canvas that UiManager holds as its main canvas, helpers that make
// pieces and drive the mouse through the event system, and a recorder of "ShowProgress".
//
// Under the canvas world units are screen pixels and a child's local position is its offset
// from the screen's centre, so a piece dragged to kCentre + (x, y) sits at local (x, y).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/audio/audio_mgr.h"
#include "framework/core/messenger.h"
#include "framework/register_types.h"
#include "framework/scene/ui_manager.h"
#include "tools/register_types.h"

class DragTest : public ::testing::Test {
 protected:
  static constexpr engine::Vec2 kCentre{960.0f, 540.0f};

  DragTest() {
    engine::PlayerPrefs::Install(nullptr);  // empty store: effects on
    RegisterFrameworkTypes();
    RegisterToolTypes();
    Messenger::ClearAllForTests();
    engine::Instantiate(engine::Resources::Load<engine::GameObject>("Services/AudioMgr"));
    engine::GameObject* go = engine::GameObject::Create("Canvas");
    engine::RectTransform::Ensure(go);
    canvas = go->AddComponent<engine::Canvas>();
    engine::Canvas::ForceUpdateCanvases();
    UiManager::Instance()->MainCanvas = canvas;
    Messenger::AddListener<float>("ShowProgress", progress_listener);
  }
  ~DragTest() override {
    rt.reset();
    Messenger::ClearAllForTests();
    engine::PlayerPrefs::Install(nullptr);
  }

  // An image element under `parent` (the canvas by default), centred on its anchor; `T` (unless
  // it is the image itself) is added after the rectangle is placed, as a scene file has it.
  template <class T>
  T* Piece(const std::string& name, engine::Vec2 at = engine::Vec2(0.0f),
           engine::Vec2 size = engine::Vec2(100.0f), engine::Transform* parent = nullptr) {
    engine::GameObject* go =
        engine::GameObject::Create(name, parent != nullptr ? parent : canvas->transform());
    engine::RectTransform* r = engine::RectTransform::Ensure(go);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(at);
    auto* image = go->AddComponent<engine::Image>();
    if constexpr (std::is_same_v<T, engine::Image>) {
      return image;
    } else {
      return go->AddComponent<T>();
    }
  }

  // --- the mouse, one frame per step ---
  void MoveTo(engine::Vec2 p) {
    rt->input().SetPointerPosition(p);
    Frame();
  }
  void Press(engine::Vec2 p) {
    rt->input().SetPointerPosition(p);
    rt->input().KeyEvent(engine::KeyCode::Mouse0, true);
    Frame();
  }
  void Release() {
    rt->input().KeyEvent(engine::KeyCode::Mouse0, false);
    Frame();
  }
  // Press at `from`, drag through the way to `to`, release there.
  void DragFromTo(engine::Vec2 from, engine::Vec2 to) {
    Press(from);
    MoveTo((from + to) * 0.5f + engine::Vec2(0.0f, 20.0f));
    MoveTo(to);
    Release();
  }

  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }

  engine::NullAudioBackend& rec() { return *engine::AudioSystem::Get().nullBackend(); }
  int Played(const std::string& clip) {
    int n = 0;
    for (const engine::AudioRecord& r : rec().played())
      n += r.clip == clip;
    return n;
  }
  // The clip sounding on the effects channel now, with its loop flag; empty when silent.
  std::string Effect(bool* loop = nullptr) {
    for (const engine::AudioRecord& r : rec().playing()) {
      if (r.source != "audioPlayer") continue;
      if (loop != nullptr) *loop = r.loop;
      return r.clip;
    }
    return {};
  }

  static engine::Vec2 Local(const engine::Component* c) {
    const engine::Vec3 p = c->transform()->localPosition();
    return {p.x, p.y};
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  engine::LogCapture log;
  engine::Canvas* canvas = nullptr;
  std::vector<float> progress;
  CallBackDelegate::Callback<float> progress_listener{[this](float p) { progress.push_back(p); }};
};
