/*
 * A scene component that reports the saved game, fills a grid with copies of a template block and
 * then hides the blocks one at a time. Start does the building and hands over to the Dig
 * coroutine, which works on the block list Start filled, so the list has to be complete before the
 * coroutine begins. Progress goes to the log, which makes a run readable without a picture.
 */
#include "app/headless_demo.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "game_data/game_data.h"
#include "game_data/item_config.h"

using engine::Log;

// GameSession's constructor calls this before any scene is loaded.
void HeadlessDemo::Register() {
  engine::TypeRegistry::Global().Register<HeadlessDemo>("HeadlessDemo", [](auto& f) {
    f("block", &HeadlessDemo::block);
    f("gridSize", &HeadlessDemo::gridSize);
    f("floorOffset", &HeadlessDemo::floorOffset);
    f("digEvery", &HeadlessDemo::digEvery);
  });
}

void HeadlessDemo::Start() {
  Log::Info("Demo: saved game: level " + std::to_string(GameData::Lv()) + ", rolls " +
            std::to_string(GameData::Roll()) + ", bag " + std::to_string(GameData::BagMaxNum()) +
            ", shovel " + std::to_string(GameData::ShovelId()));
  if (ItemConfig* config = ItemConfig::Instance()) {
    std::string shop;
    for (const HovelInfo& h : config->hovelInfos) {
      shop += " [" + std::to_string(h.price) + " rolls, " + std::to_string(h.hollowCount) +
              (h.hollowCount == 1 ? " stroke]" : " strokes]");
    }
    Log::Info("Demo: shovels:" + shop);
  }
  // Checked after the reports, so a scene without a template still logs the saved game before it
  // stops here.
  if (!block) {
    Log::Error("Demo: no block template");
    return;
  }
  engine::Transform* par = transform()->Find("Blocks");
  const int nx = static_cast<int>(gridSize.x), ny = static_cast<int>(gridSize.y),
            nz = static_cast<int>(gridSize.z);
  // Blocks stand 0.5 apart. With nx = 8 this is 7 * 0.5 * -0.5 = -1.75, so x runs from -1.75 to
  // 1.75, centred on zero.
  const float s = static_cast<float>(nx - 1) * 0.5f * -0.5f;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      for (int k = 0; k < nz; ++k) {
        engine::GameObject* go = engine::Instantiate(
            block.get(),
            engine::Vec3(s + 0.5f * static_cast<float>(i), s + 0.5f * static_cast<float>(j),
                         s + 0.5f * static_cast<float>(k)),
            engine::kIdentityRotation);
        go->transform()->SetParent(par);
        go->SetName("Block");
        blocks_.emplace_back(go);
      }
    }
  }
  par->SetPosition(floorOffset);  // the blocks move with their parent
  Log::Info("Demo: built a floor of " + std::to_string(blocks_.size()) + " blocks");
  StartCoroutine("dig", Dig());
}

engine::Routine HeadlessDemo::Dig() {
  int dug = 0;
  while (dug < static_cast<int>(blocks_.size())) {
    // Waiting comes first in the loop, so a pick that is skipped below still costs one digEvery
    // and the loop can't spin within a frame.
    co_await engine::WaitForSeconds{digEvery};
    const int index = engine::Random::Range(0, static_cast<int>(blocks_.size()));
    engine::GameObject* go = blocks_[static_cast<std::size_t>(index)].get();
    // The same index can be drawn again; a block already hidden isn't counted twice.
    if (go == nullptr || !go->activeSelf()) continue;
    go->SetActive(false);
    ++dug;
    const engine::Vec3 p = go->transform()->position();
    char where[64];
    std::snprintf(where, sizeof where, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z));
    // to_string writes six decimals, so 0.5 is cut from "0.500000" to "0.50".
    Log::Info("Demo: t=" + std::to_string(engine::Time::time()).substr(0, 4) + " s, dug block " +
              std::to_string(index) + " at " + where);
  }
}
