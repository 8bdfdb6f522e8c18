// FrameAni: one frame per m_timePerFrame of game time (strictly more, excess dropped, at most one
// per engine frame), played once and held on the last sprite, the image found or added, enabling
// again after the end, and a list without sprites.
#include "tools/motion/frame_ani.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "motion_fixture.h"

namespace {

using engine::GameObject;
using engine::Sprite;

class FrameAniTest : public MotionTest {
 protected:
  FrameAniTest() {
    for (int i = 0; i < 3; ++i) {
      textures.push_back(std::make_unique<engine::Texture2D>(2, 2));
      sprites.push_back(Sprite::Create(textures.back().get()));
    }
  }

  FrameAni* Make(GameObject* go) {
    auto* ani = go->AddComponent<FrameAni>();
    for (auto& s : sprites)
      ani->m_sprites.emplace_back(s.get());
    return ani;
  }
  // Index of the sprite the image shows, -1 for another or none.
  int Shown(const FrameAni* ani) const {
    const engine::Image* img = ani->GetComponent<engine::Image>();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
      if (img != nullptr && img->sprite.get() == sprites[i].get()) return static_cast<int>(i);
    }
    return -1;
  }
  // The sprite shown after each of `n` frames of `dt`.
  std::vector<int> Play(const FrameAni* ani, int n, double dt) {
    std::vector<int> shown;
    for (int i = 0; i < n; ++i) {
      Frame(1, dt);
      shown.push_back(Shown(ani));
    }
    return shown;
  }

  std::vector<std::unique_ptr<engine::Texture2D>> textures;
  std::vector<std::unique_ptr<Sprite>> sprites;
  GameObject* go = GameObject::Create("Flash");
};

TEST_F(FrameAniTest, PlaysEachSpriteOnceAndStopsOnTheLast) {
  FrameAni* ani = Make(go);
  // 0.02 s frames: 0.04 s is not more than 0.05 s, 0.06 s is, so each sprite holds three frames
  // (the first counts from the frame that shows it).
  EXPECT_EQ(Play(ani, 10, 0.02), (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 2, 2}));
  EXPECT_FALSE(ani->isStart);
  EXPECT_EQ(ani->curFrame(), 2);
  ASSERT_NE(ani->image(), nullptr);
  EXPECT_EQ(go->GetComponents<engine::Image>().size(), 1u);  // added, once
}

TEST_F(FrameAniTest, AdvancesAtMostOneFramePerEngineFrameAndDropsTheExcess) {
  struct Case {
    double dt;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {0.025, {0, 0, 1, 1, 1, 2}},  // 0.05 exactly is not more than 0.05
      {0.03, {0, 1, 1, 2, 2, 2}},
      {0.2, {1, 2, 2, 2, 2, 2}},  // a long frame advances one sprite, not four
  };
  for (const Case& c : cases) {
    GameObject* obj = GameObject::Create("Case");
    FrameAni* ani = Make(obj);
    EXPECT_EQ(Play(ani, 6, c.dt), c.shown) << c.dt;
    engine::Object::DestroyImmediate(obj);
  }
}

TEST_F(FrameAniTest, UsesTheImageAlreadyOnItsObject) {
  auto* img = go->AddComponent<engine::Image>();
  FrameAni* ani = Make(go);
  Frame();
  EXPECT_EQ(ani->image(), img);
  EXPECT_EQ(img->sprite.get(), sprites[0].get());
  EXPECT_EQ(go->GetComponents<engine::Image>().size(), 1u);
}

TEST_F(FrameAniTest, DisablingPausesAndEnablingAfterTheEndEndsAgainOnTheLastSprite) {
  FrameAni* ani = Make(go);
  Play(ani, 3, 0.02);  // on sprite 1
  ani->SetEnabled(false);
  EXPECT_FALSE(ani->isStart);
  Play(ani, 10, 0.02);
  EXPECT_EQ(Shown(ani), 1);
  ani->SetEnabled(true);
  EXPECT_TRUE(ani->isStart);
  Play(ani, 10, 0.02);
  EXPECT_EQ(Shown(ani), 2);
  EXPECT_FALSE(ani->isStart);

  ani->SetEnabled(false);
  ani->SetEnabled(true);
  EXPECT_TRUE(ani->isStart);
  EXPECT_EQ(Play(ani, 3, 0.02), (std::vector<int>{2, 2, 2}));  // it does not loop
  EXPECT_FALSE(ani->isStart);
  EXPECT_EQ(ani->curFrame(), 2);
}

TEST_F(FrameAniTest, ShowPastTheEndStartsOverAtTheFirstSprite) {
  FrameAni* ani = Make(go);
  Play(ani, 10, 0.02);
  ani->Show(3);
  EXPECT_EQ(ani->curFrame(), 0);
  EXPECT_EQ(Shown(ani), 0);
}

TEST_F(FrameAniTest, NoSpritesStopsWithAWarningInsteadOfFailing) {
  engine::LogCapture log;
  auto* ani = go->AddComponent<FrameAni>();
  Frame(5, 0.02);
  EXPECT_FALSE(ani->isStart);
  EXPECT_EQ(ani->curFrame(), 0);
  EXPECT_TRUE(log.Contains("has no sprites"));
}

}  // namespace
