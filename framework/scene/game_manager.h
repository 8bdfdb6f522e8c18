// GameManager: the cell scene's level service. It starts the level music when the scene starts
// and carries IsStart, the flag that the level's clock is running (the game panel counts while
// it is set; the finish panel clears it). Dies with its scene.
#pragma once

#include "framework/core/mono_sigleton.h"

class GameManager : public MonoSigleton<GameManager> {
 public:
  static void Describe(engine::FieldBuilder<GameManager>& f);  // fields as scene files name them
  static constexpr const char* kTypeName = "GameManager";

  bool IsStart = false;  // authored per scene

 protected:
  void OnInstanceAwake() override;
  void Start() override;
};
