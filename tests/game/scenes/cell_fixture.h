// The shipped cell scene, reached through the game's own flow (start -> home -> start pressed ->
// cell), with a seeded random generator, and the ways a player drives it: turning the view onto a
// point, walking to a spot, pressing HUD buttons and keys. Frames are fixed steps of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/character/character_input.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/event_system.h"
#include "framework/scene/level_mgr.h"
#include "game/player/h_player.h"
#include "game/register_types.h"
#include "platform/desktop_host/desktop_host.h"
#include "tests/game/scenes/boot_game.h"

namespace cell_test {

using engine::GameObject;
using engine::Vec3;

class CellFixture : public ::testing::Test {
 protected:
  static constexpr int kCellIndex = 2;
  static constexpr float kStep = 1.0f / 60.0f;

  explicit CellFixture(std::uint64_t seed = 0x6275727277ULL) {
    engine::PlayerPrefs::Install(nullptr);  // empty store: shovel 0, bag of 5, no rolls
    RegisterGameTypes();
    LevelMgr::ResetForTests();
    host = InstallDesktopHost();
    rt->random().InitState(seed);
    game_testing::BootGame(*rt);
    for (int i = 0; i < 600 && ActiveIndex() != 1; ++i)
      Frame();
    Frame();
    engine::EventSystem::current().SimulateClick("Canvas/MainPanel/StartBtn");
    WaitForCell();
  }
  ~CellFixture() override {
    rt.reset();
    engine::SetJavaHost(nullptr);
    engine::PlayerPrefs::Install(nullptr);
    LevelMgr::ResetForTests();
  }

  void Frame(int n = 1) { rt->StepFrames(n, kStep); }
  void Seconds(float s) { Frame(static_cast<int>(std::lround(s / kStep))); }
  int ActiveIndex() const {
    const engine::Scene* s = rt->scenes().GetActiveScene();
    return s != nullptr ? s->buildIndex() : -1;
  }
  // Steps until the cell is the active scene, then two frames more: its components start and
  // HollowGame builds the dig site.
  void WaitForCell() {
    for (int i = 0; i < 600 && ActiveIndex() != kCellIndex; ++i)
      Frame();
    Frame(2);
  }
  static GameObject* Go(const std::string& path) { return GameObject::Find(path); }

  // --- as a player drives the cell ---
  static H_Player* Player() { return H_Player::Instance(); }
  static engine::FirstPersonController* Controller() {
    return Player()->GetComponent<engine::FirstPersonController>();
  }
  static Vec3 Eye() { return engine::Camera::main()->transform()->position(); }

  // Turns the body and the camera so that the centre of the view points at `point`; the focus
  // of that frame is the player's.
  void LookAt(const Vec3& point) {
    const Vec3 d = point - Eye();
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float pitch = -glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)));  // + looks down
    const float turn = engine::DeltaAngle(Player()->transform()->eulerAngles().y, yaw);
    engine::CharacterInputSource::Current().AddLook({turn, Controller()->pitch() - pitch});
    Frame();
  }
  // Looks at `point` and answers whether `target` is in focus then.
  bool Focuses(const Vec3& point, const GameObject* target) {
    LookAt(point);
    return Player()->curGo.get() == target;
  }

  // Walks (at the controller's speed, sliding along what is in the way) until the feet stand
  // within 3 cm of (x, z); false when that takes more than `seconds`.
  bool WalkTo(float x, float z, float seconds = 6.0f) {
    engine::CharacterInputSource& in = engine::CharacterInputSource::Current();
    bool reached = false;
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
      engine::Transform* t = Player()->transform();
      Vec3 to(x - t->position().x, 0.0f, z - t->position().z);
      const float dist = glm::length(to);
      if (dist < 0.03f) {
        reached = true;
        break;
      }
      const Vec3 local = glm::inverse(t->rotation()) * to;
      const float stride = Controller()->MoveSpeed * kStep;
      const float f = std::min(1.0f, dist / stride) / std::max(glm::length(local), 1e-6f);
      in.SetMove(local.x * f, local.z * f);
      Frame();
    }
    in.SetMove(0.0f, 0.0f);
    Frame();
    return reached;
  }
  // Walks through the points in turn.
  bool WalkVia(std::initializer_list<std::pair<float, float>> points) {
    for (const auto& [x, z] : points) {
      if (!WalkTo(x, z)) return false;
    }
    return true;
  }

  // Presses a HUD button ("Canvas/Interaction"); false when it is hidden or takes no click.
  bool Click(const std::string& path) {
    const bool ok = engine::EventSystem::current().SimulateClick(path);
    Frame();
    return ok;
  }
  // Presses and releases a key, one frame each.
  void Key(engine::KeyCode key) {
    rt->input().KeyEvent(key, true);
    Frame();
    rt->input().KeyEvent(key, false);
    Frame();
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  std::shared_ptr<DesktopHost> host;
};

}  // namespace cell_test
