// The cell as the window draws it at 1280 x 720, from the spawn point, the floor with the rug
// rolled up over a dug hole, the guard at the door, the four shovels in the hand, and the shop.
// Each view checks what makes it read (textured walls rather than flat paint, the night sky in
// the window, buried objects and a hole that darkens as it goes down, the guard's face and
// uniform, blades that are not the HUD's orange) where the camera projects those parts. The
// pictures are written to $BURROW_PICTURES_DIR when it is set (scripts/make-pictures.sh puts them
// in docs/), else to the test's temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/character/character_input.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/gl/screenshot.h"
#include "engine/storage/player_prefs.h"
#include "game/hud/cell_guide.h"
#include "game/hud/player_ui.h"
#include "game/player/hand.h"
#include "game_data/game_data.h"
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
    // A player past the first visit's guide: its mask would dim the views.
    engine::PlayerPrefs::SetInt(std::string(GameData::kGuideStepKey), CellGuide::kDoneStep);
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
  // A hole two blocks wide, three long and three deep where the player stands looking down.
  engine::Transform* blocks = Go("Dig/Blocks")->transform();
  for (int i = 0; i < blocks->childCount(); ++i) {
    engine::Transform* b = blocks->GetChild(i);
    const engine::Vec3 p = b->position();
    if (p.x > -0.6f && p.x < 0.4f && p.z > -2.1f && p.z < -0.6f && p.y > -1.8f)
      b->gameObject()->SetActive(false);
  }
  // Two buried objects the digging has laid bare at the bottom: a duck and a wrench.
  engine::Transform* items = Go("Dig/Items")->transform();
  auto lay = [&](const std::string& name, engine::Vec3 at, engine::Vec3 angles) {
    for (int i = 0; i < items->childCount(); ++i) {
      engine::Transform* t = items->GetChild(i);
      if (t->gameObject()->name() != name) continue;
      t->SetPosition(at);
      t->SetEulerAngles(angles);
      return t;
    }
    ADD_FAILURE() << "no " << name << " buried";
    return static_cast<engine::Transform*>(nullptr);
  };
  engine::Transform* duck = lay("鸭子", {-0.3f, -1.74f, -1.75f}, {0, 150, 0});
  engine::Transform* wrench = lay("扳手", {0.12f, -1.72f, -1.85f}, {0, 20, 0});
  Stand({0.1f, -0.24f, 0.1f}, 180.0f, -62.0f);
  Picture("dig", 45);  // the rug's roll takes 0.6 s
  if (duck != nullptr) {
    const Rgb yellow = Seen(duck->Find("Body")->position());
    EXPECT_GT(yellow[1], yellow[2] + 40) << "the duck reads yellow " << Show(yellow);
  }
  if (wrench != nullptr) {
    const Rgb steel = Seen(wrench->Find("Shaft")->position());
    EXPECT_LT(std::abs(steel[0] - steel[2]), 25)
        << "the wrench reads grey, not earth " << Show(steel);
  }
  const Rgb hole = Seen({-0.1f, -1.74f, -2.1f});
  EXPECT_GT(hole[0], hole[2] + 8) << "earth at the bottom of the hole " << Show(hole);
  // The far side darkens as it goes down: the rim's shadow and the light's fall with depth.
  auto luma = [](const Rgb& c) { return c[0] + c[1] + c[2]; };
  const Rgb top = Seen({-0.1f, -0.4f, -2.3f}), low = Seen({-0.1f, -1.55f, -2.3f});
  EXPECT_GT(luma(top), luma(low) + 30) << Show(top) << " over " << Show(low);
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

// The four shovels of the catalogue in the first-person hand, one quarter of the picture each
// (the view's lower right, where the hand holds it; the HUD hidden): no blade has the HUD
// buttons' orange, and each is bigger than the one before.
TEST_F(CellPicturesTest, EachShovelOfTheCatalogueHasItsOwnBetterModel) {
  auto* hand = Go("Player/Camera/Hand")->GetComponent<Hand>();
  Go("Canvas")->SetActive(false);
  Stand({0.5f, -0.24f, 2.8f}, 200.0f, -12.0f);
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(kW) * kH * 4);
  float lastBlade = 0.0f;
  for (int id = 0; id < 4; ++id) {
    hand->SetShovel(id);
    Frame(5);
    picture = window->renderer().ReadPixels();
    // The lower right quarter, where the hand is, into its place on the sheet.
    const int ox = (id % 2) * kW / 2, oy = (id / 2) * kH / 2;
    for (int y = 0; y < kH / 2; ++y) {
      const std::size_t from = (static_cast<std::size_t>(y + kH / 2) * kW + kW / 2) * 4;
      const std::size_t to = (static_cast<std::size_t>(y + oy) * kW + ox) * 4;
      std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(from), kW * 2,
                  sheet.begin() + static_cast<std::ptrdiff_t>(to));
    }
    const std::string blade = "Player/Camera/Hand/Grip/Shovel" + std::to_string(id) + "/Held/Blade";
    const Rgb metal = Seen(Where(blade + "/Plate"));
    ASSERT_GE(metal[0], 0) << "shovel " << id << "'s blade is out of the picture";
    // Far from the HUD buttons' flat orange (217, 138, 43), which the blade once had.
    const int dr = metal[0] - 217, dg = metal[1] - 138, db = metal[2] - 43;
    EXPECT_GT(dr * dr + dg * dg + db * db, 60 * 60) << "shovel " << id << " " << Show(metal);
    const float size = Go(blade + "/Plate")->transform()->lossyScale().x *
                       Go(blade + "/Plate")->transform()->lossyScale().z;
    EXPECT_GT(size, lastBlade) << "shovel " << id << " has a bigger blade than the one before";
    lastBlade = size;
  }
  picture = sheet;
  const char* dir = std::getenv("BURROW_PICTURES_DIR");
  const std::string file =
      (dir != nullptr && *dir != '\0' ? std::string(dir) : ::testing::TempDir()) + "/shovels.png";
  std::string error;
  ASSERT_TRUE(engine::WritePng(file, kW, kH, sheet, error)) << error;
}

TEST_F(CellPicturesTest, TheShopShowsItsShovels) {
  Go("Canvas")->GetComponent<PlayerUi>()->OnShop();
  Picture("shop", 30);
  EXPECT_TRUE(Go("Canvas/ShopPanel")->activeSelf());
}

}  // namespace
}  // namespace render_testing
