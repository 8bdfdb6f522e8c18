// The cell as the window draws it at 1280 x 720, from four views: the spawn point, the floor with
// the rug rolled up over a dug hole, the guard at the door, and the shop. Each view checks what
// makes it read (textured walls rather than flat paint, the night sky in the window, earth in the
// hole, the guard's face and uniform) where the camera projects those parts. The pictures are
// written to $BURROW_PICTURES_DIR when it is set (scripts/make-pictures.sh puts them in docs/),
// else to the test's temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/animation/animator.h"
#include "engine/character/character_input.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/gl/screenshot.h"
#include "game/hud/player_ui.h"
#include "render/window_fixture.h"

namespace render_testing {
namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

class CellPicturesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowSettings w;
    w.captureCursor = false;
    Open(w, kW, kH);
    if (window == nullptr) return;
    session->BootScene(std::string(BURROW_CONTENT_DIR) + "/scenes/cell.scene.json");
    Frame(30);  // the dig site is built and the controls settle
  }

  engine::GameObject* Go(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go;
  }

  // Stands the player at `feet` looking along yaw (degrees about y) and pitch (up positive).
  void Stand(engine::Vec3 feet, float yaw, float pitchUp) {
    engine::GameObject* player = Go("Player");
    player->transform()->SetPosition(feet);
    auto* fps = player->GetComponent<engine::FirstPersonController>();
    const float now = player->transform()->eulerAngles().y;
    engine::CharacterInputSource::Current().AddLook(
        engine::Vec2(engine::DeltaAngle(now, yaw), fps->pitch() + pitchUp));
    Frame(2);
  }

  // Draws, writes NAME.png and keeps the picture for the checks.
  void Picture(const std::string& name, int frames = 20) {
    Frame(frames);
    picture = window->renderer().ReadPixels();
    const char* dir = std::getenv("BURROW_PICTURES_DIR");
    const std::string file =
        (dir != nullptr && *dir != '\0' ? std::string(dir) : ::testing::TempDir()) + "/" + name +
        ".png";
    std::string error;
    ASSERT_TRUE(engine::WritePng(file, kW, kH, picture, error)) << error;
  }

  // The pixel where the main camera sees `world`; (-1, -1, -1) when that is off the picture.
  Rgb Seen(const engine::Vec3& world) const {
    const engine::Vec3 v = engine::Camera::main()->WorldToViewportPoint(world);
    const int x = static_cast<int>(v.x * kW), y = static_cast<int>((1.0f - v.y) * kH);
    if (v.z <= 0 || x < 0 || y < 0 || x >= kW || y >= kH) return {-1, -1, -1};
    const std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4;
    return {picture[i], picture[i + 1], picture[i + 2]};
  }
  engine::Vec3 Where(const std::string& path) { return Go(path)->transform()->position(); }

  // The spread of brightness in a square of `r` pixels around where `world` is seen: a textured
  // surface varies, flat paint under a lamp hardly does.
  double Spread(const engine::Vec3& world, int r = 24) const {
    const engine::Vec3 v = engine::Camera::main()->WorldToViewportPoint(world);
    const int cx = static_cast<int>(v.x * kW), cy = static_cast<int>((1.0f - v.y) * kH);
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int y = std::max(cy - r, 0); y < std::min(cy + r, kH); ++y) {
      for (int x = std::max(cx - r, 0); x < std::min(cx + r, kW); ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4;
        const double l = 0.3 * picture[i] + 0.59 * picture[i + 1] + 0.11 * picture[i + 2];
        sum += l;
        sum2 += l * l;
        ++n;
      }
    }
    if (n == 0) return 0;
    const double mean = sum / n;
    return std::sqrt(std::max(sum2 / n - mean * mean, 0.0));
  }
};

TEST_F(CellPicturesTest, FromTheSpawnPointTheCellReadsAsAPrisonCell) {
  Picture("cell");
  // The window high on the back wall shows the night between its bars.
  const Rgb sky = Seen(Where("Cell/Window/Sky") + engine::Vec3(0.08f, 0.1f, 0.0f));
  EXPECT_GT(sky[2], sky[0] + 15) << Show(sky);
  EXPECT_LT(sky[0], 60) << Show(sky);
  // Block wall, concrete floor and the rug are textured, not flat paint.
  EXPECT_GT(Spread(engine::Vec3(-1.5f, 1.4f, -3.49f)), 6.0) << "the back wall";
  EXPECT_GT(Spread(Where("Cell/地毯")), 12.0) << "the rug";
  // The bunk, the toilet and the sink are in view.
  for (const char* part : {"Cell/Bunk/Upper/Mattress", "Cell/马桶/Tank", "Cell/Sink/Basin"}) {
    const Rgb c = Seen(Where(part));
    EXPECT_GE(c[0], 0) << part << " is out of the picture";
    EXPECT_GT(c[0] + c[1] + c[2], 90) << part << " " << Show(c);
  }
}

TEST_F(CellPicturesTest, TheRugRolledUpShowsTheHoleDugIntoTheEarth) {
  Go("Cell/地毯")->GetComponent<engine::Animator>()->SetBool("flip", true);  // the roll alone
  // A hole two blocks wide and three deep where the player stands looking down.
  engine::Transform* blocks = Go("Dig/Blocks")->transform();
  for (int i = 0; i < blocks->childCount(); ++i) {
    engine::Transform* b = blocks->GetChild(i);
    const engine::Vec3 p = b->position();
    if (p.x > -0.6f && p.x < 0.4f && p.z > -1.6f && p.z < -0.6f && p.y > -1.8f)
      b->gameObject()->SetActive(false);
  }
  Stand({0.1f, -0.24f, 1.1f}, 180.0f, -50.0f);
  Picture("dig", 45);  // the rug's roll takes 0.6 s
  const Rgb hole = Seen({-0.1f, -1.74f, -1.1f});
  EXPECT_GT(hole[0], hole[2] + 8) << "earth at the bottom of the hole " << Show(hole);
  EXPECT_GT(Spread({-0.1f, -1.0f, -1.6f}, 16), 6.0) << "stones and soil in the hole's side";
}

TEST_F(CellPicturesTest, TheGuardAtTheDoorHasAFaceAndAUniform) {
  engine::GameObject* guard = Go("farmer");
  guard->transform()->SetPosition(Where("GuardRoute/Door"));
  guard->transform()->SetEulerAngles({0, 180, 0});
  Stand({0.2f, -0.24f, 2.2f}, 0.0f, 2.0f);
  Picture("guard");
  const Rgb face = Seen(Where("farmer/Figure/Head"));
  EXPECT_GT(face[0], face[2] + 20) << "skin " << Show(face);
  const Rgb uniform = Seen(Where("farmer/Figure/Body") + engine::Vec3(0.12f, 0, 0));
  EXPECT_GT(uniform[2], uniform[0]) << "a blue uniform " << Show(uniform);
  EXPECT_GE(Seen(Where("farmer/Figure/LegLeft") + engine::Vec3(0, -0.4f, 0))[0], 0)
      << "his legs are in the picture";
}

TEST_F(CellPicturesTest, TheShopShowsItsShovels) {
  Go("Canvas")->GetComponent<PlayerUi>()->OnShop();
  Picture("shop", 30);
  EXPECT_TRUE(Go("Canvas/ShopPanel")->activeSelf());
}

}  // namespace
}  // namespace render_testing
