// The real cell, booted from the shipped content as the game boots it, measured on the figures the
// player pays for: building the dig site, the "UpdateStoneCount" broadcast to its stones, the
// player's focus ray and one headless frame; the same with 2x and 4x the blocks (the extra ones
// never move, so frame and ray should not grow with them); and the headless resident memory.
//
// Sections: the booted cell, Burrow figures, plain C++ baselines, memory, table rows.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "bench_table.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "framework/core/messenger.h"
#include "framework/core/pool_manager.h"
#include "game/dig/hollow_game.h"
#include "game_data/config.h"

namespace {

// --- the booted cell ---

constexpr double kStep = 1.0 / 60.0;
constexpr int kBlocks = 8 * 12 * 6;

struct Cell {
  std::unique_ptr<GameSession> session;
  HollowGame* game = nullptr;
  engine::Transform* blocks = nullptr;  // BlockPar
  engine::Transform* items = nullptr;   // ItemPar

  // `grids` copies of the dig site's grid; the copies beyond the first lie below it, where no
  // ray reaches, and never move.
  explicit Cell(int grids = 1) {
    GameSessionSettings s;
    s.contentDir = BURROW_CONTENT_DIR;
    s.inMemorySave = true;
    s.seed = 1;
    session = std::make_unique<GameSession>(s);
    session->BootScene(session->SceneFile("cell"));
    for (int i = 0; i < 10; ++i)  // the dig site is built when the scene starts
      session->Step(kStep);
    game = HollowGame::Instance();
    blocks = game->BlockPar.get();
    items = game->ItemPar.get();
    for (int g = 1; g < grids; ++g) {
      engine::GameObject* par = engine::GameObject::Create("ExtraBlockPar");
      const engine::GameObject* tpl = game->block.get();
      for (int i = 0; i < kBlocks; ++i) {
        const engine::Vec3 at{0.5f * static_cast<float>(i % 8),
                              -20.0f * static_cast<float>(g) - 0.5f * static_cast<float>(i / 48),
                              0.5f * static_cast<float>((i / 8) % 6)};
        engine::GameObject* go = engine::Instantiate(tpl, at, engine::kIdentityRotation);
        go->transform()->SetParent(par->transform(), true);
        go->SetName("Block");
      }
    }
    for (int i = 0; i < 10; ++i)
      session->Step(kStep);
  }

  // The player's focus ray as H_Player casts it: through the middle of the main camera's view.
  static engine::Ray FocusRay() {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->ViewportPointToRay(engine::Vec3(0.5f, 0.5f, 0.0f))
               : engine::Ray{engine::Vec3(0.0f), engine::vec3::down};
  }
};

// --- Burrow figures ---

// Out of line for a profiler, as MeasuredFrame below.
[[gnu::noinline]] void MeasuredBuild(Cell& cell) {
  cell.game->SpawnItem();
  cell.game->SpawnBlock(HollowGame::kGridSize);
  cell.blocks->SetPosition(HollowGame::kBlockParPosition);
  engine::PhysicsWorld::Current().Sync();
}

// HollowGame's scene start: 20 objects from the pool, 576 blocks from the real template (mesh,
// collider, stone, dust particles), the grid moved into place, and the first query's sync.
void BM_CellDigSiteBuild(benchmark::State& state) {
  Cell cell;
  if (cell.blocks == nullptr || cell.items == nullptr) {
    state.SkipWithError("the cell has no BlockPar or ItemPar");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    while (cell.blocks->childCount() > 0)
      engine::Object::DestroyImmediate(cell.blocks->GetChild(0)->gameObject());
    for (int i = cell.items->childCount() - 1; i >= 0; --i) {
      engine::GameObject* go = cell.items->GetChild(i)->gameObject();
      if (go->activeSelf()) PoolManager::PutNode(go);
    }
    cell.blocks->SetPosition(engine::vec3::zero);
    engine::PhysicsWorld::Current().Sync();
    state.ResumeTiming();

    MeasuredBuild(cell);
  }
  state.counters["blocks"] = cell.blocks->childCount();
}
BENCHMARK(BM_CellDigSiteBuild)->Unit(benchmark::kMillisecond);

void BM_CellStoneCountBroadcast(benchmark::State& state) {
  Cell cell;
  state.counters["listeners"] = Messenger::ListenerCount("UpdateStoneCount");
  for (auto _ : state) {
    Messenger::Broadcast("UpdateStoneCount");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CellStoneCountBroadcast);

void BM_CellFocusRay(benchmark::State& state) {
  Cell cell(static_cast<int>(state.range(0)));
  const engine::Ray ray = Cell::FocusRay();
  engine::RaycastHit hit;
  bool any = false;
  for (auto _ : state) {
    any = engine::Physics::Raycast(ray, hit, Config::InteractionDis);
    benchmark::DoNotOptimize(any);
  }
  state.counters["hit"] = any ? 1 : 0;
  state.counters["bodies"] = engine::PhysicsWorld::Current().bodyCount();
}
BENCHMARK(BM_CellFocusRay)->Arg(1)->Arg(2)->Arg(4);

// Out of line so a profiler can collect the measured frames alone
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(GameSession& session) {
  session.Step(kStep);
}

// One headless frame of the cell: the player standing in it, every component updating.
void BM_CellFrame(benchmark::State& state) {
  Cell cell(static_cast<int>(state.range(0)));
  for (auto _ : state)
    MeasuredFrame(*cell.session);
  state.counters["bodies"] = engine::PhysicsWorld::Current().bodyCount();
}
BENCHMARK(BM_CellFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// --- plain C++ baselines ---

struct Box {
  float lo[3], hi[3];
};

// A plain bounding-volume tree over boxes: median splits, leaves of one box.
struct Tree {
  struct Node {
    Box bounds;
    int left = -1, right = -1, leaf = -1;
  };
  std::vector<Node> nodes;

  int Build(const std::vector<Box>& boxes, std::vector<int>& ids, int begin, int end) {
    Node n;
    n.bounds = boxes[static_cast<std::size_t>(ids[static_cast<std::size_t>(begin)])];
    for (int i = begin + 1; i < end; ++i) {
      const Box& b = boxes[static_cast<std::size_t>(ids[static_cast<std::size_t>(i)])];
      for (int a = 0; a < 3; ++a) {
        n.bounds.lo[a] = std::min(n.bounds.lo[a], b.lo[a]);
        n.bounds.hi[a] = std::max(n.bounds.hi[a], b.hi[a]);
      }
    }
    const int at = static_cast<int>(nodes.size());
    nodes.push_back(n);
    if (end - begin == 1) {
      nodes[static_cast<std::size_t>(at)].leaf = ids[static_cast<std::size_t>(begin)];
      return at;
    }
    int axis = 0;
    float widest = -1.0f;
    for (int a = 0; a < 3; ++a) {
      if (n.bounds.hi[a] - n.bounds.lo[a] > widest) {
        widest = n.bounds.hi[a] - n.bounds.lo[a];
        axis = a;
      }
    }
    const int mid = (begin + end) / 2;
    std::nth_element(ids.begin() + begin, ids.begin() + mid, ids.begin() + end, [&](int x, int y) {
      return boxes[static_cast<std::size_t>(x)].lo[axis] <
             boxes[static_cast<std::size_t>(y)].lo[axis];
    });
    const int l = Build(boxes, ids, begin, mid);
    const int r = Build(boxes, ids, mid, end);
    nodes[static_cast<std::size_t>(at)].left = l;
    nodes[static_cast<std::size_t>(at)].right = r;
    return at;
  }
};

bool Slab(const Box& b, const float o[3], const float inv[3], float maxT, float& t) {
  float enter = 0.0f, exit = maxT;
  for (int a = 0; a < 3; ++a) {
    float t1 = (b.lo[a] - o[a]) * inv[a];
    float t2 = (b.hi[a] - o[a]) * inv[a];
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    exit = std::min(exit, t2);
  }
  t = enter;
  return enter <= exit;
}

std::vector<Box> GridBoxes() {
  std::vector<Box> boxes;
  for (int i = 0; i < kBlocks; ++i) {
    const float c[3] = {-1.83f + 0.5f * static_cast<float>(i % 8),
                        -5.99f - 0.5f * static_cast<float>(i / 48) + 5.5f,
                        -2.55f + 0.5f * static_cast<float>((i / 8) % 6)};
    Box b;
    for (int a = 0; a < 3; ++a) {
      b.lo[a] = c[a] - 0.25f;
      b.hi[a] = c[a] + 0.25f;
    }
    boxes.push_back(b);
  }
  return boxes;
}

// The same work as the dig-site build with plain structs: 576 blocks with a placement, a box,
// a stroke count and a particle emitter's settings, 20 objects placed, and a tree over the boxes.
void BM_BaselineDigSiteBuild(benchmark::State& state) {
  struct Block {
    float m[16];
    Box box;
    int count;
    float emitter[8];
  };
  for (auto _ : state) {
    std::vector<Block> blocks(kBlocks);
    std::vector<Box> boxes;
    boxes.reserve(kBlocks);
    for (int i = 0; i < kBlocks; ++i) {
      Block& b = blocks[static_cast<std::size_t>(i)];
      std::fill(std::begin(b.m), std::end(b.m), 0.0f);
      b.m[0] = b.m[5] = b.m[10] = b.m[15] = 1.0f;
      b.m[12] = 0.5f * static_cast<float>(i % 8);
      b.m[13] = -0.5f * static_cast<float>(i / 48);
      b.m[14] = 0.5f * static_cast<float>((i / 8) % 6);
      for (int a = 0; a < 3; ++a) {
        b.box.lo[a] = b.m[12 + a] - 0.25f;
        b.box.hi[a] = b.m[12 + a] + 0.25f;
      }
      b.count = 5;
      std::fill(std::begin(b.emitter), std::end(b.emitter), 0.5f);
      boxes.push_back(b.box);
    }
    std::array<float, 20 * 6> items{};
    for (std::size_t i = 0; i < items.size(); ++i)
      items[i] = static_cast<float>(i) * 0.1f;
    Tree tree;
    tree.nodes.reserve(2 * kBlocks);
    std::vector<int> ids(kBlocks);
    std::iota(ids.begin(), ids.end(), 0);
    tree.Build(boxes, ids, 0, kBlocks);
    benchmark::DoNotOptimize(tree.nodes.data());
    benchmark::DoNotOptimize(items.data());
    benchmark::DoNotOptimize(blocks.data());
  }
}
BENCHMARK(BM_BaselineDigSiteBuild)->Unit(benchmark::kMillisecond);

// A broadcast by hand: 576 receivers each called through a function pointer, each reading the
// current shovel's stroke count from a table as a stone does.
struct PlainStone {
  int count = 5;
};
struct PlainShovel {
  int hollowCount;
};
const std::vector<PlainShovel>* g_shovels = nullptr;
const int* g_current_shovel = nullptr;
void PlainUpdate(void* self) {
  const int id = *g_current_shovel;
  if (id < 0 || static_cast<std::size_t>(id) >= g_shovels->size()) return;
  static_cast<PlainStone*>(self)->count = (*g_shovels)[static_cast<std::size_t>(id)].hollowCount;
}

void BM_BaselineStoneCountBroadcast(benchmark::State& state) {
  std::vector<PlainStone> stones(kBlocks);
  const std::vector<PlainShovel> shovels{{5}, {4}, {3}, {2}};
  const int current = 2;
  g_shovels = &shovels;
  g_current_shovel = &current;
  struct Listener {
    void* self;
    void (*fn)(void*);
  };
  std::vector<Listener> listeners;
  for (PlainStone& s : stones)
    listeners.push_back({&s, &PlainUpdate});
  for (auto _ : state) {
    for (const Listener& l : listeners)
      l.fn(l.self);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BaselineStoneCountBroadcast);

// A ray of length 2 against the grid's 576 boxes: a nearest-first tree walk with slab tests.
void BM_BaselineFocusRay(benchmark::State& state) {
  const std::vector<Box> boxes = GridBoxes();
  Tree tree;
  std::vector<int> ids(kBlocks);
  std::iota(ids.begin(), ids.end(), 0);
  tree.Build(boxes, ids, 0, kBlocks);
  const float o[3] = {0.1f, 1.0f, -1.2f};
  float d[3] = {0.2f, -1.0f, 0.3f};
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  float inv[3];
  for (int a = 0; a < 3; ++a) {
    d[a] /= len;
    inv[a] = 1.0f / d[a];
  }
  std::vector<std::pair<int, float>> stack;
  stack.reserve(64);
  for (auto _ : state) {
    float best = 2.0f;
    int best_leaf = -1;
    stack.clear();
    float t = 0.0f;
    if (Slab(tree.nodes[0].bounds, o, inv, best, t)) stack.push_back({0, t});
    while (!stack.empty()) {
      const auto [at, enter] = stack.back();
      stack.pop_back();
      if (enter > best) continue;
      const Tree::Node& n = tree.nodes[static_cast<std::size_t>(at)];
      if (n.leaf >= 0) {
        if (Slab(boxes[static_cast<std::size_t>(n.leaf)], o, inv, best, t) && t < best) {
          best = t;
          best_leaf = n.leaf;
        }
        continue;
      }
      float tl = 0.0f, tr = 0.0f;
      const bool l = Slab(tree.nodes[static_cast<std::size_t>(n.left)].bounds, o, inv, best, tl);
      const bool r = Slab(tree.nodes[static_cast<std::size_t>(n.right)].bounds, o, inv, best, tr);
      if (l && r) {
        const bool left_first = tl <= tr;
        stack.push_back(left_first ? std::pair{n.right, tr} : std::pair{n.left, tl});
        stack.push_back(left_first ? std::pair{n.left, tl} : std::pair{n.right, tr});
      } else if (l) {
        stack.push_back({n.left, tl});
      } else if (r) {
        stack.push_back({n.right, tr});
      }
    }
    benchmark::DoNotOptimize(best_leaf);
  }
}
BENCHMARK(BM_BaselineFocusRay);

// --- memory ---

void BM_CellHeadlessRss(benchmark::State& state) {
  bench_table::MeasureChildRss(state, "--burrow-rss-child");
}
BENCHMARK(BM_CellHeadlessRss)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- table rows ---

BENCH_TABLE_ROW({10, "dig-site build (576 blocks + 20 pooled + first physics sync)",
                 "BM_CellDigSiteBuild", "BM_BaselineDigSiteBuild", 1.5, "ms", ""});
BENCH_TABLE_ROW({20, "\"UpdateStoneCount\" broadcast to the 576 stones",
                 "BM_CellStoneCountBroadcast", "BM_BaselineStoneCountBroadcast", 2.0, "us", ""});
BENCH_TABLE_ROW({30, "focus ray (reach 2) in the cell", "BM_CellFocusRay/1", "BM_BaselineFocusRay",
                 0.5, "us", ""});
BENCH_TABLE_ROW({31, "  focus ray, 2x the blocks", "BM_CellFocusRay/2", "BM_BaselineFocusRay", 0.5,
                 "us", ""});
BENCH_TABLE_ROW({32, "  focus ray, 4x the blocks", "BM_CellFocusRay/4", "BM_BaselineFocusRay", 0.5,
                 "us", ""});
BENCH_TABLE_ROW({40, "headless frame of the cell, everything updating", "BM_CellFrame/1", "", 20.0,
                 "us", ""});
BENCH_TABLE_ROW({41, "  headless frame, 2x the blocks", "BM_CellFrame/2", "", 20.0, "us", ""});
BENCH_TABLE_ROW({42, "  headless frame, 4x the blocks", "BM_CellFrame/4", "", 20.0, "us", ""});
BENCH_TABLE_ROW({60, "RSS headless (cell booted, 60 frames)", "BM_CellHeadlessRss", "", 40.0, "MB",
                 "MB"});

}  // namespace

// The child of BM_CellHeadlessRss; bench_main.cpp calls it before parsing benchmark flags.
int CellRssChildMain() {
  {
    Cell cell;
    for (int i = 0; i < 60; ++i)
      cell.session->Step(kStep);
    bench_table::PrintOwnRss();
  }
  return 0;
}
