// Sections: lifecycle and scene start, bag, dirt pile, door, sale, rising platform.
#include "game/dig/hollow_game.h"

#include <cmath>

#include <cstddef>
#include <string>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_mgr.h"
#include "framework/core/pool_manager.h"
#include "framework/tips/tip_manager.h"
#include "game/guard/farmer.h"
#include "game/hud/player_ui.h"
#include "game/need.h"
#include "game/player/h_player.h"
#include "game_data/config.h"
#include "game_data/game_data.h"
#include "game_data/item_config.h"
#include "platform/language/language_manager.h"
#include "tools/motion/my_tools.h"

namespace {

constexpr Needs Need{"HollowGame"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// lifecycle and scene start
// ---------------------------------------------------------------------------------------------
void HollowGame::OnInstanceAwake() {}

// Start runs on the scene's first frame, once every object of the scene exists.
void HollowGame::Start() {
  SpawnItem();
  SpawnBlock(kGridSize);
  if (engine::Transform* par = Need(BlockPar, "BlockPar")) par->SetPosition(kBlockParPosition);
}

void HollowGame::SpawnItem() {
  if (ItemList.empty()) {
    engine::Log::Error("HollowGame: ItemList is empty; nothing is buried");
    return;
  }
  for (std::int32_t n = 0; n < MaxCount; ++n) {
    // The integer range excludes its end, so the last template is never drawn.
    const int index = engine::Random::Range(0, static_cast<int>(ItemList.size()) - 1);
    const engine::GameObject* tpl = ItemList[static_cast<std::size_t>(index)].get();
    if (tpl == nullptr) {
      engine::Log::Error("HollowGame: ItemList entry " + std::to_string(index) + " is not set");
      continue;
    }
    engine::GameObject* go = PoolManager::GetNode(tpl, ItemPar.get());
    // Drawn one at a time: the order of the draws is part of a seeded replay.
    const float x = engine::Random::Range(-2.0f, 2.0f);
    const float y = engine::Random::Range(-0.5f, -5.8f);
    const float z = engine::Random::Range(0.0f, -2.6f);
    go->transform()->SetPosition({x, y, z});
    const float ex = engine::Random::Range(0.0f, 180.0f);
    const float ey = engine::Random::Range(0.0f, 180.0f);
    const float ez = engine::Random::Range(0.0f, 180.0f);
    go->transform()->SetEulerAngles({ex, ey, ez});
  }
}

engine::Vec3 HollowGame::CalculateStartPosition(std::int32_t size, float cubeSize) {
  const float v = static_cast<float>(size - 1) * cubeSize * -0.5f;
  return {v, v, v};
}

void HollowGame::SpawnBlock(const engine::Vec3& size) {
  const engine::GameObject* tpl = Need(block, "block");
  engine::Transform* par = Need(BlockPar, "BlockPar");
  if (tpl == nullptr || par == nullptr) return;
  // Only the x size sets the start, on every axis.
  const float s = CalculateStartPosition(static_cast<std::int32_t>(size.x), kCubeSize).x;
  const int nx = static_cast<int>(size.x);
  const int ny = static_cast<int>(size.y);
  const int nz = static_cast<int>(size.z);
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      for (int k = 0; k < nz; ++k) {
        const engine::Vec3 at{s + kCubeSize * static_cast<float>(i),
                              s + kCubeSize * static_cast<float>(j),
                              s + kCubeSize * static_cast<float>(k)};
        // Made at that world placement directly under the grid's parent: one activation
        // instead of a copy at the scene's root moved under it afterwards.
        engine::GameObject* go = engine::Instantiate(tpl, at, engine::kIdentityRotation, par);
        go->SetName("Block");
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// bag
// ---------------------------------------------------------------------------------------------
void HollowGame::CollectItem(engine::GameObject* go) {
  engine::Transform* bag = Need(ColletList, "ColletList");
  if (go == nullptr || bag == nullptr) return;
  const std::int32_t capacity = GameData::BagMaxNum();
  if (bag->childCount() >= capacity) {
    TipManager::Instance()->ShowTips(LanguageManager::Shown("当前背包已满!"), 1, {});
    return;
  }
  const int n = bag->childCount() + 1;
  // A bag place the scene lacks is a content fault: refuse before touching the object, so it
  // stays where it was instead of vanishing somewhere unreachable.
  engine::Transform* place = static_cast<std::size_t>(n - 1) < PlacePosList.size()
                                 ? PlacePosList[static_cast<std::size_t>(n - 1)].get()
                                 : nullptr;
  if (place == nullptr) {
    engine::Log::Error("HollowGame: no bag place " + std::to_string(n - 1) + " in PlacePosList");
    return;
  }
  SetItemRos(go);
  if (auto* box = go->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  go->SetActive(false);
  go->transform()->SetParent(bag, true);
  go->transform()->SetPosition(place->position());
  if (H_Player* p = Need(player, "player")) p->itemNum = n;
  if (PlayerUi* hud = Need(ui, "ui")) {
    if (engine::Text* t = hud->bagNum.get()) {
      t->text = std::to_string(n) + "/" + std::to_string(capacity);
    }
  }
}

void HollowGame::SetItemRos(engine::GameObject* go) {
  if (go == nullptr) return;
  if (const ItemConfig* config = ItemConfig::Instance()) {
    totalPrice += config->GetItemPriceByName(go->name());
  }
  const std::string& name = go->name();
  if (name == "扳手" || name == "鸭子") {
    go->transform()->SetEulerAngles({0.0f, 180.0f, 0.0f});
  } else if (name == "打火机" || name == "胡萝卜" || name == "酒瓶" || name == "鞋子") {
    go->transform()->SetEulerAngles({0.0f, 0.0f, 0.0f});
  }
}

void HollowGame::CheckItem() {
  engine::Transform* bag = Need(ColletList, "ColletList");
  if (bag == nullptr) return;
  if (bag->childCount() == 0) {
    TipManager::Instance()->ShowTips(LanguageManager::Shown("当前没有收集到任何物品!"), 1, {});
    return;
  }
  AudioMgr::Instance()->Play("放置物品");
  for (int i = 0; i < bag->childCount(); ++i)
    bag->GetChild(i)->gameObject()->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// dirt pile
// ---------------------------------------------------------------------------------------------
void HollowGame::ApplyMoundScale() {
  if (engine::GameObject* pile = Need(mound, "mound")) {
    pile->transform()->SetLocalScale(engine::vec3::one * moundScale);
  }
}

void HollowGame::MoundRecover() {
  moundScale = kFullMound;
  ShowMound();
}

void HollowGame::ShowMound() {
  ApplyMoundScale();
  if (engine::GameObject* pile = mound.get()) pile->SetActive(true);
}

void HollowGame::TakeMound() {
  moundScale -= kHandful;
  // Handfuls of 0.5 from 2.5 land on 0 exactly; a pile never goes below empty, so a stray extra
  // handful cannot leave a mirrored (negative) pile for the next ShowMound.
  if (moundScale <= 0.0f) moundScale = 0.0f;
  ApplyMoundScale();
  if (moundScale == 0.0f) {
    if (engine::GameObject* pile = mound.get()) pile->SetActive(false);
  }
}

// ---------------------------------------------------------------------------------------------
// door
// ---------------------------------------------------------------------------------------------
void HollowGame::OpenDoor(bool isOpne) {
  AudioMgr::Instance()->Play("开牢房门");
  if (engine::Animator* door = Need(doorAni, "doorAni")) door->SetBool("open", isOpne);
}

// ---------------------------------------------------------------------------------------------
// sale
// ---------------------------------------------------------------------------------------------
void HollowGame::SellItems(const std::function<void()>& cb) {
  engine::Transform* bag = Need(ColletList, "ColletList");
  Farmer* guard = Need(farmer, "farmer");
  if (bag == nullptr || guard == nullptr) return;
  engine::Transform* target = Need(guard->target, "farmer.target");
  if (target == nullptr) return;
  const engine::Vec3 p2 = target->position();
  // The objects leave the bag as their flights start: the bag is empty for the next collection
  // at once, not 0.5 s later when the flights end.
  std::vector<engine::Transform*> sold;
  sold.reserve(static_cast<std::size_t>(bag->childCount()));
  for (int i = 0; i < bag->childCount(); ++i)
    sold.push_back(bag->GetChild(i));
  for (std::size_t index = 0; index < sold.size(); ++index) {
    engine::Transform* t = sold[index];
    t->SetParent(nullptr, true);
    ItemFlyAni(t, t->position(), p2, kFlyTime);
    if (index + 1 == sold.size() && cb) cb();
  }
}

void HollowGame::ItemFlyAni(engine::Transform* target, const engine::Vec3& p0,
                            const engine::Vec3& p2, float time) {
  if (target == nullptr) return;
  const engine::Vec3 p1{(p0.x + p2.x) / 2.0f, Config::High, (p0.z + p2.z) / 2.0f};
  std::vector<engine::Vec3> points = MyTools::GetPath(p0, p1, p2, kFlyPoints);
  const engine::Ref<engine::GameObject> go(target->gameObject());
  engine::DOPath(target, std::move(points), time, engine::PathType::Linear, 10).OnComplete([go] {
    // Sold for good: destroyed, not returned to the pool.
    if (go) engine::Object::Destroy(go.get());
  });
}

// ---------------------------------------------------------------------------------------------
// rising platform
// ---------------------------------------------------------------------------------------------
void HollowGame::PlaneUp() {
  engine::GameObject* plane = Need(Plane, "Plane");
  if (plane == nullptr) return;
  engine::Transform* t = plane->transform();
  if (t->position().y >= kPlaneTopY) return;
  const H_Player* p = Need(player, "player");
  if (p == nullptr) return;
  engine::Vec3 at = t->position();
  const engine::Vec3 feet = p->transform()->position();
  // Down in a pit of the dig site, away from the shaft, the platform comes up under him where he
  // stands: the shaft's platform can't reach him there, and a pit deeper than a jump would keep
  // him for good. Over the shaft, and anywhere a jump gets him out, it keeps to the shaft.
  const bool overShaft = std::abs(feet.x - kPlaneRestPosition.x) <= kPlaneHalfSize &&
                         std::abs(feet.z - kPlaneRestPosition.z) <= kPlaneHalfSize;
  if (feet.y < kPlaneTopY && !overShaft && InDigSite(feet)) {
    at.x = feet.x;
    at.z = feet.z;
  }
  t->SetPosition({at.x, feet.y, at.z});
  t->Translate({Config::flySpeed * engine::Time::deltaTime(), 0.0f, 0.0f}, engine::Space::Self);
}

bool HollowGame::InDigSite(const engine::Vec3& point) const {
  const engine::Transform* par = BlockPar.get();
  if (par == nullptr) return false;
  // The grid as SpawnBlock lays it out around its parent.
  const engine::Vec3 origin = par->position();
  auto inside = [](float v, float centre, float count) {
    const float half = count * kCubeSize * 0.5f;
    return v >= centre - half && v <= centre + half;
  };
  return inside(point.x, origin.x, kGridSize.x) && inside(point.z, origin.z, kGridSize.z);
}

void HollowGame::PlaneReset() {
  if (engine::GameObject* plane = Need(Plane, "Plane")) {
    plane->transform()->SetPosition(kPlaneRestPosition);
  }
}

// --- fields ---

void HollowGame::Describe(engine::FieldBuilder<HollowGame>& f) {
  f("ui", &HollowGame::ui);
  f("player", &HollowGame::player);
  f("farmer", &HollowGame::farmer);
  f("mound", &HollowGame::mound);
  f("block", &HollowGame::block);
  f("Plane", &HollowGame::Plane);
  f("ItemList", &HollowGame::ItemList);
  f("PlacePosList", &HollowGame::PlacePosList);
  f("ItemPar", &HollowGame::ItemPar);
  f("BlockPar", &HollowGame::BlockPar);
  f("ColletList", &HollowGame::ColletList);
  f("doorAni", &HollowGame::doorAni);
  f("MaxCount", &HollowGame::MaxCount);
  f("moundScale", &HollowGame::moundScale);
  f("totalPrice", &HollowGame::totalPrice);
}
