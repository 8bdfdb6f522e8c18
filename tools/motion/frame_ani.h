// FrameAni: plays a list of sprites once on the UI image of its object, one frame each
// `m_timePerFrame` seconds of game time, and stops on the last sprite. Enabling it again sets
// it running, but it stays on the last sprite, so it ends again at the next advance.
#pragma once

#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/game_object.h"

namespace engine {
class Image;
}

class FrameAni : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<FrameAni>& f);  // fields as scene files name them
  std::vector<engine::Ref<engine::Sprite>> m_sprites;       // the frames, in order; at least one
  bool isStart = true;                                      // the animation is running
  float m_timePerFrame = 0.05f;                             // seconds of game time per frame

  int FrameCount() const { return static_cast<int>(m_sprites.size()); }
  int curFrame() const { return m_curFrame; }
  float time() const { return m_time; }
  engine::Image* image() const;

  // Shows the sprite at the current frame; a `frame` past the end starts over at frame 0.
  void Show(int frame);

 protected:
  void OnEnable() override { isStart = true; }
  void OnDisable() override { isStart = false; }
  void Start() override;
  void Update() override;

 private:
  engine::Image* EnsureImage();

  float m_time = 0.0f;  // time gathered towards the next frame
  engine::Ref<engine::Image> m_Image;
  int m_curFrame = 0;
};
