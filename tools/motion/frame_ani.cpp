#include "tools/motion/frame_ani.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"

namespace {
// Game time is summed in floats; a frame boundary that lands on the per-frame time within
// this much is "not more than" it, whichever way the rounding went.
constexpr float kEpsilon = 1e-6f;
}  // namespace

engine::Image* FrameAni::image() const {
  return m_Image.get();
}

engine::Image* FrameAni::EnsureImage() {
  if (!m_Image.alive()) {
    engine::Image* img = GetComponent<engine::Image>();
    m_Image = img != nullptr ? img : gameObject()->AddComponent<engine::Image>();
  }
  return m_Image.get();
}

void FrameAni::Start() {
  EnsureImage();
  Show(m_curFrame);
}

void FrameAni::Update() {
  if (!isStart) return;
  if (m_sprites.empty()) {
    // Nothing to play: stop rather than index an empty list every frame.
    isStart = false;
    engine::Log::Warning("FrameAni on '" + gameObject()->name() + "' has no sprites");
    return;
  }
  m_time += engine::Time::deltaTime();
  if (m_time > m_timePerFrame + kEpsilon) {
    m_time = 0.0f;  // the excess is dropped: at most one frame per engine frame
    ++m_curFrame;
    if (m_curFrame >= FrameCount()) {
      m_curFrame = FrameCount() - 1;
      isStart = false;
    }
    Show(m_curFrame);
  }
}

void FrameAni::Show(int frame) {
  if (frame >= FrameCount() || m_curFrame < 0 || m_curFrame >= FrameCount()) m_curFrame = 0;
  if (m_sprites.empty()) return;
  engine::Image* img = EnsureImage();
  img->sprite = m_sprites[static_cast<std::size_t>(m_curFrame)];
}

// --- fields ---

void FrameAni::Describe(engine::FieldBuilder<FrameAni>& f) {
  f("m_sprites", &FrameAni::m_sprites);
  f("isStart", &FrameAni::isStart);
  f("m_timePerFrame", &FrameAni::m_timePerFrame);
}
