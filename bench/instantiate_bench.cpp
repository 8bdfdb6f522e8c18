// Building the dig site's floor: 576 copies of a block-like template into a scene.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"

namespace {

// Times instantiating, parenting and renaming a full grid of blocks per iteration; the template is
// loaded once, before the loop, so its load cost stays out of the figure.
void BM_Instantiate576Blocks(benchmark::State& state) {
  engine::Runtime rt(BURROW_CONTENT_DIR);
  engine::GameObject* block = engine::Resources::Load<engine::GameObject>("Demo/DemoBlock");
  if (block == nullptr) {
    state.SkipWithError("Demo/DemoBlock template missing");
    return;
  }
  engine::GameObject* par = engine::GameObject::Create("BlockPar");
  for (auto _ : state) {
    // 8 x 12 x 6 gives the 576 copies. Centres start at -1.75 and step by 0.5, so the last block
    // (i=7, j=11, k=5) sits at (1.75, 3.75, 0.75).
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 12; ++j) {
        for (int k = 0; k < 6; ++k) {
          engine::GameObject* go =
              engine::Instantiate(block,
                                  engine::Vec3(-1.75f + 0.5f * static_cast<float>(i),
                                               -1.75f + 0.5f * static_cast<float>(j),
                                               -1.75f + 0.5f * static_cast<float>(k)),
                                  engine::kIdentityRotation);
          go->transform()->SetParent(par->transform());
          go->SetName("Block");
        }
      }
    }
    state.PauseTiming();
    // Empties the parent off the clock, so each iteration starts with no children. The loop ends
    // only because each destroy lowers childCount at once; a deferred destroy would spin here
    // forever.
    while (par->transform()->childCount() > 0) {
      engine::Object::DestroyImmediate(par->transform()->GetChild(0)->gameObject());
    }
    state.ResumeTiming();
  }
  // Must match the product of the loop bounds above, or the items-per-second rate is wrong.
  state.SetItemsProcessed(state.iterations() * 576);
}
BENCHMARK(BM_Instantiate576Blocks)->Unit(benchmark::kMillisecond);

void BM_FrameWith576IdleBlocks(benchmark::State& state) {
  engine::Runtime rt(BURROW_CONTENT_DIR);
  engine::GameObject* block = engine::Resources::Load<engine::GameObject>("Demo/DemoBlock");
  if (block == nullptr) {
    state.SkipWithError("Demo/DemoBlock template missing");
    return;
  }
  // Spawned once, outside the timing, so the loop below measures only stepping the runtime with
  // them present.
  for (int i = 0; i < 576; ++i)
    engine::Instantiate(block);
  for (auto _ : state)
    rt.Step(1.0 / 60.0);
}
BENCHMARK(BM_FrameWith576IdleBlocks)->Unit(benchmark::kMicrosecond);

}  // namespace
