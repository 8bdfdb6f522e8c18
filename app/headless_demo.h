// The headless demo's one component: builds a floor grid from a template, digs blocks away in
// game time and reports the saved game, so `make run` shows the foundation working without a
// display.
#pragma once

#include "engine/core/game_object.h"

class HeadlessDemo : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> block;  // the floor block template
  engine::Vec3 gridSize{8, 12, 6};
  engine::Vec3 floorOffset{0.0f};  // where the floor is moved once it is built
  float digEvery = 0.5f;           // seconds of game time between two dug blocks

  static void Register();

 protected:
  void Start() override;

 private:
  engine::Routine Dig();
  std::vector<engine::Ref<engine::GameObject>> blocks_;
};
