// Event bus costs on the game's heaviest paths: "UpdateStoneCount" reaching every floor block,
// a broadcast nobody listens to, and the floor subscribing and unsubscribing at scene start/end.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/core/callback.h"
#include "framework/core/messenger.h"

namespace {

constexpr int kFloorBlocks = 576;

// Stands for a floor block: a member function listener that does almost nothing.
struct Block {
  int updates = 0;
  void UpdateStoneCount() { ++updates; }
};

void BM_BroadcastTo576Members(benchmark::State& state) {
  Messenger::ClearAllForTests();
  std::vector<Block> blocks(kFloorBlocks);
  for (Block& b : blocks) {
    Messenger::AddListener("UpdateStoneCount",
                           CallBackDelegate::Bind(&b, &Block::UpdateStoneCount));
  }
  for (auto _ : state) {
    Messenger::Broadcast("UpdateStoneCount");
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(blocks.front().updates);
  state.SetItemsProcessed(state.iterations() * kFloorBlocks);
  Messenger::ClearAllForTests();
}
BENCHMARK(BM_BroadcastTo576Members);

void BM_BroadcastWithoutEntry(benchmark::State& state) {
  Messenger::ClearAllForTests();
  Block b;
  Messenger::AddListener("DoAction", CallBackDelegate::Bind(&b, &Block::UpdateStoneCount));
  for (auto _ : state) {
    Messenger::Broadcast("ItemShake");  // sent by the device, heard by nobody
  }
  Messenger::ClearAllForTests();
}
BENCHMARK(BM_BroadcastWithoutEntry);

// The floor subscribes when the scene starts and unsubscribes, in the same order, when it ends.
void BM_AddRemove576(benchmark::State& state) {
  Messenger::ClearAllForTests();
  std::vector<Block> blocks(kFloorBlocks);
  for (auto _ : state) {
    for (Block& b : blocks) {
      Messenger::AddListener("UpdateStoneCount",
                             CallBackDelegate::Bind(&b, &Block::UpdateStoneCount));
    }
    for (Block& b : blocks) {
      Messenger::RemoveListener("UpdateStoneCount",
                                CallBackDelegate::Bind(&b, &Block::UpdateStoneCount));
    }
  }
  state.SetItemsProcessed(state.iterations() * kFloorBlocks);
  Messenger::ClearAllForTests();
}
BENCHMARK(BM_AddRemove576);

}  // namespace
