// Ray casts through the dig site's dense grid of 576 floor blocks, and digging one block out.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/character/character_input.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"

namespace {

// The grid as the cell builds it: 8 x 12 x 6 blocks of 0.5, under a parent moved into place.
struct Grid {
  engine::Runtime rt;
  std::vector<engine::GameObject*> blocks;

  Grid() : rt(BURROW_CONTENT_DIR) {
    engine::GameObject* par = engine::GameObject::Create("BlockPar");
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 12; ++j) {
        for (int k = 0; k < 6; ++k) {
          engine::GameObject* go = engine::GameObject::Create("Block", par->transform());
          go->transform()->SetPosition({-1.75f + 0.5f * static_cast<float>(i),
                                        -1.75f + 0.5f * static_cast<float>(j),
                                        -1.75f + 0.5f * static_cast<float>(k)});
          go->AddComponent<engine::BoxCollider>()->size = engine::Vec3(0.5f);
          blocks.push_back(go);
        }
      }
    }
    par->transform()->SetPosition({-0.08f, -4.24f, -0.8f});
    engine::RaycastHit hit;
    engine::Physics::Raycast({0, 10, 0}, engine::vec3::down, 1.0f, hit);  // first sync
  }
};

// The player's focus ray: 2 units from the eye down onto the grid's top.
void BM_FocusRayOntoGrid(benchmark::State& state) {
  Grid grid;
  const engine::Vec3 eye(0.1f, 1.0f, -1.2f);
  const engine::Vec3 dir = glm::normalize(engine::Vec3(0.2f, -1.0f, 0.3f));
  engine::RaycastHit hit;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::Physics::Raycast(eye, dir, 2.0f, hit));
  }
}
BENCHMARK(BM_FocusRayOntoGrid);

// A long ray from inside a dug tunnel diagonally across the whole grid: the worst case.
void BM_RayAcrossDugGrid(benchmark::State& state) {
  Grid grid;
  // Dig out a diagonal tunnel so the ray runs through many candidates before its first hit.
  const engine::Vec3 from(-1.9f, -5.9f, -2.6f);
  const engine::Vec3 to(1.7f, -0.5f, 0.0f);
  const engine::Vec3 dir = glm::normalize(to - from);
  for (engine::GameObject* b : grid.blocks) {
    const engine::Vec3 p = b->transform()->position();
    const engine::Vec3 closest = from + dir * glm::dot(p - from, dir);
    if (glm::length(p - closest) < 0.9f && glm::dot(p - from, dir) < 5.0f) b->SetActive(false);
  }
  engine::RaycastHit hit;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::Physics::Raycast(from, dir, 100.0f, hit));
  }
}
BENCHMARK(BM_RayAcrossDugGrid);

// Every block the ray passes through, across the full grid.
void BM_RaycastAllThroughGrid(benchmark::State& state) {
  Grid grid;
  const engine::Vec3 from(-2.5f, -3.0f, -1.3f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::Physics::RaycastAll(from, engine::vec3::right, 100.0f));
  }
}
BENCHMARK(BM_RaycastAllThroughGrid);

// Digging a block (deactivating it) and putting it back, each followed by a query that brings
// the world up to date.
void BM_DeactivateOneBlock(benchmark::State& state) {
  Grid grid;
  engine::GameObject* block = grid.blocks[300];
  engine::RaycastHit hit;
  for (auto _ : state) {
    block->SetActive(false);
    benchmark::DoNotOptimize(engine::Physics::Raycast({0, 10, 0}, engine::vec3::down, 1.0f, hit));
    block->SetActive(true);
    benchmark::DoNotOptimize(engine::Physics::Raycast({0, 10, 0}, engine::vec3::down, 1.0f, hit));
  }
}
BENCHMARK(BM_DeactivateOneBlock);

// What a query pays when nothing moved: the change-stamp check of all 576 blocks.
void BM_SyncIdleGrid(benchmark::State& state) {
  Grid grid;
  engine::RaycastHit hit;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::Physics::Raycast({0, 10, 0}, engine::vec3::down, 1.0f, hit));
  }
}
BENCHMARK(BM_SyncIdleGrid);

// One frame of the player walking on the grid's top: look, overlap test and sweeps.
void BM_CharacterWalkFrame(benchmark::State& state) {
  Grid grid;
  engine::GameObject* player = engine::GameObject::Create("Player");
  player->transform()->SetPosition({0.0f, -0.24f, -1.5f});
  player->AddComponent<engine::FirstPersonController>();
  auto& input = engine::CharacterInputSource::Current();
  grid.rt.StepFrames(5);
  for (auto _ : state) {
    // Walk a tight circle (a turn a second) so the player stays on the grid.
    input.SetMove(0.0f, 1.0f);
    input.AddLook({6.0f, 0.0f});
    grid.rt.Step(1.0 / 60.0);
  }
  if (player->transform()->position().y < -0.5f) state.SkipWithError("walked off the grid");
}
BENCHMARK(BM_CharacterWalkFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
