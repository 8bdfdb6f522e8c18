// Farmer: the walks in and out along the three route points, a new order cutting a walk short,
// the bus orders, the run at the player and the strike, and the hand-over of a sale. A small
// cell built in code, stepped at 60 frames per second.
//
// Sections: fixture, walks, bus, strike, sale, content faults.
#include "game/guard/farmer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/storage/player_prefs.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/text.h"
#include "framework/core/messenger.h"
#include "framework/core/pool_manager.h"
#include "game/dig/hollow_game.h"
#include "game/hud/player_ui.h"
#include "game/player/h_player.h"
#include "game/register_types.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// The two legs are equally long, 5 units along x and then 5 along z, yet the walks below take 5 s
// for one and 1 s for the other. Each leg has its own duration, so moving these points changes his
// speed and not the frame counts.
const Vec3 kPost{6.0f, 0.0f, 10.0f};
const Vec3 kWay{1.0f, 0.0f, 10.0f};
const Vec3 kDoor{1.0f, 0.0f, 5.0f};

// ---------------------------------------------------------------------------------------------
// fixture
// ---------------------------------------------------------------------------------------------
class FarmerTest : public ::testing::Test {
 protected:
  FarmerTest() {
    engine::PlayerPrefs::Install(nullptr);  // a fresh in-memory save: bag capacity 5
    Messenger::ClearAllForTests();
    PoolManager::ClearAllForTests();
    RegisterGameTypes();

    GameObject* guardGo = GameObject::Create("farmer");
    farmer = guardGo->AddComponent<Farmer>();
    ani = guardGo->AddComponent<engine::Animator>();
    AddParameter("run", engine::AnimatorParameterType::Bool);
    AddParameter("atk", engine::AnimatorParameterType::Trigger);
    farmer->ani = ani;
    // The order is the contract with Farmer: index 0 is the post, 1 the way point and 2 the door.
    // MoveTo runs up the list and MoveBack down it.
    for (const Vec3& p : {kPost, kWay, kDoor}) {
      engine::Transform* t = GameObject::Create("Path")->transform();
      t->SetPosition(p);
      farmer->Paths.push_back(t);
    }
    paper = GameObject::Create("卷纸");
    // Hidden at first, so that finding it active after GiveRolls proves the sale showed it.
    paper->SetActive(false);
    farmer->paper = paper;
    farmer->target = GameObject::Create("FlyTarget")->transform();
    farmer->target->SetPosition(Vec3(1.0f, 1.0f, 5.0f));

    game = GameObject::Create("HollowGame")->AddComponent<HollowGame>();
    game->SetEnabled(false);  // no dig site: only the bag and the references are used
    game->ColletList = GameObject::Create("ColletList")->transform();
    game->farmer = farmer;
    GameObject* hudGo = GameObject::Create("HUD");
    ui = hudGo->AddComponent<PlayerUi>();
    ui->SetEnabled(false);
    // The HUD component is disabled, but GiveRolls still rewrites this text, so it has to be a
    // real one.
    ui->bagNum = GameObject::Create("BagNum", hudGo->transform())->AddComponent<engine::Text>();
    game->ui = ui;
    player = GameObject::Create("Player")->AddComponent<H_Player>();
    player->SetEnabled(false);
    game->player = player;
  }
  ~FarmerTest() override {
    // The runtime and its objects go before the messenger and the pools are cleared, so anything
    // their teardown leaves there does not reach the next test.
    rt.reset();
    Messenger::ClearAllForTests();
    PoolManager::ClearAllForTests();
    engine::PlayerPrefs::Install(nullptr);
  }

  void AddParameter(const char* name, engine::AnimatorParameterType type) {
    engine::AnimatorParameter p;
    p.name = name;
    p.type = type;
    ani->parameters.push_back(p);
  }
  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }
  Vec3 At() const { return farmer->transform()->position(); }
  // Compares rotations and not angles, because several Euler triples can describe the same
  // orientation.
  bool Facing(const Vec3& euler) const {
    return engine::SameRotation(farmer->transform()->rotation(), engine::RotationFromEuler(euler));
  }
  // Somewhere off the route, turned any way.
  void Displace() {
    // Matches no route point in position, so a walk that fails to snap to its own start shows up
    // in the first check after the order.
    farmer->transform()->SetPosition(Vec3(-3.0f, 2.0f, -7.0f));
    farmer->transform()->SetEulerAngles(Vec3(10.0f, 33.0f, 5.0f));
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  Farmer* farmer = nullptr;
  engine::Animator* ani = nullptr;
  GameObject* paper = nullptr;
  HollowGame* game = nullptr;
  PlayerUi* ui = nullptr;
  H_Player* player = nullptr;
  int done = 0;
  // The shared completion. It captures this and bumps done, so one order that finishes adds
  // exactly 1.
  std::function<void()> count = [this] { ++done; };
};

// ---------------------------------------------------------------------------------------------
// walks
// ---------------------------------------------------------------------------------------------
TEST_F(FarmerTest, MoveToStartsAtHisPostFromAnywhereAndReachesTheDoorAfterSixSeconds) {
  Displace();
  // The checks that follow run before a frame is stepped: the start position, the facing and the
  // run flag are all set inside the call.
  farmer->MoveTo(count);
  EXPECT_TRUE(engine::ApproxEqual(At(), kPost));
  EXPECT_TRUE(Facing(Farmer::kFaceIn));
  EXPECT_TRUE(ani->GetBool("run"));

  // 150 frames are 2.5 s of the 5 s leg, so he should be at the midpoint (3.5, 0, 10). An eased
  // tween could also pass here, but not one that curves off the line.
  Frame(150);  // halfway along the long leg, straight and linear
  EXPECT_TRUE(engine::ApproxEqual(At(), (kPost + kWay) * 0.5f));
  Frame(150);
  EXPECT_TRUE(engine::ApproxEqual(At(), kWay));
  EXPECT_EQ(done, 0);
  // 300 frames have gone, so this stops at frame 359, one short of the 6 s arrival.
  Frame(59);
  EXPECT_EQ(done, 0) << "not at the door before 6 s";
  Frame();
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(engine::ApproxEqual(At(), kDoor));
  EXPECT_TRUE(Facing(Farmer::kFaceCell));
  EXPECT_FALSE(ani->GetBool("run"));
  Frame(120);
  EXPECT_EQ(done, 1) << "the completion runs once";
}

TEST_F(FarmerTest, MoveBackStartsAtTheDoorFromAnywhereTurnsAtTheWayPointAndEndsAtHisPost) {
  Displace();
  // Kept to show that MoveBack, unlike MoveTo, snaps only the position and leaves the turn for the
  // way point.
  const engine::Quat turned = farmer->transform()->rotation();
  farmer->MoveBack(count);
  EXPECT_TRUE(engine::ApproxEqual(At(), kDoor));
  EXPECT_TRUE(engine::SameRotation(farmer->transform()->rotation(), turned))
      << "his orientation is left as it was";
  EXPECT_TRUE(ani->GetBool("run"));

  // The way back runs the legs in reverse: 1 s from door to way point, then 300 frames to the
  // post.
  Frame(60);
  EXPECT_TRUE(engine::ApproxEqual(At(), kWay));
  EXPECT_TRUE(Facing(Farmer::kFaceOut)) << "he turns his back on the cell at once";
  Frame(299);
  EXPECT_EQ(done, 0);
  Frame();
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(engine::ApproxEqual(At(), kPost));
  EXPECT_TRUE(Facing(Farmer::kFaceOut));
  EXPECT_FALSE(ani->GetBool("run"));
}

TEST_F(FarmerTest, ANewOrderCutsTheWalkShortAndItsCompletionNeverRuns) {
  int walkedIn = 0;
  farmer->MoveTo([&] { ++walkedIn; });
  // 5.5 s in, half of the 1 s leg is left. If the old walk survived the new order, its completion
  // would come due 30 frames later and set walkedIn to 1.
  Frame(330);  // on the short leg, turning
  farmer->MoveBack(count);
  Frame(360);
  EXPECT_EQ(walkedIn, 0);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(engine::ApproxEqual(At(), kPost));
  EXPECT_TRUE(Facing(Farmer::kFaceOut));
}

TEST_F(FarmerTest, InspectionWalksInThenStraightBackFromTheArrival) {
  // The inspection orders the walk back from inside the arrival's completion.
  farmer->MoveTo([this] { farmer->MoveBack(count); });
  Frame(360);
  EXPECT_TRUE(engine::ApproxEqual(At(), kDoor));
  EXPECT_TRUE(ani->GetBool("run"));
  Frame(360);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(engine::ApproxEqual(At(), kPost));
  EXPECT_FALSE(ani->GetBool("run"));
}

// ---------------------------------------------------------------------------------------------
// bus
// ---------------------------------------------------------------------------------------------
TEST_F(FarmerTest, BusOrdersReachHimOnlyWhileEnabled) {
  Frame();  // enabled since creation: listening
  Messenger::Broadcast<std::function<void()>>("MoveTo", count);
  Frame(360);
  EXPECT_EQ(done, 1);
  Messenger::Broadcast<std::function<void()>>("MoveBack", count);
  Frame(360);
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(engine::ApproxEqual(At(), kPost));

  // He already stands at his post, so an order that still got through would show as a walk ending
  // at the door and a third completion.
  farmer->SetEnabled(false);
  Messenger::Broadcast<std::function<void()>>("MoveTo", count);
  Frame(360);
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(engine::ApproxEqual(At(), kPost));
}

// ---------------------------------------------------------------------------------------------
// strike
// ---------------------------------------------------------------------------------------------
TEST_F(FarmerTest, ToKillPlayerRunsToAnArmsLengthOfWhereThePlayerStoodStrikesThenHeDies) {
  // From the door at (1, 0, 5) the player is in direction (1, 0, 1), so he should stop about 0.707
  // of kStrikeReach short of 2 in x and of 6 in z.
  const Vec3 stood{2.0f, 0.0f, 6.0f};
  player->transform()->SetPosition(stood);
  farmer->transform()->SetPosition(kDoor);
  auto& tweens = engine::Runtime::Current().Service<engine::TweenSystem>();
  // Starts as true, so a completion that never ran would fail the check after the run instead of
  // passing unnoticed.
  bool playerFallingAtCallback = true;
  farmer->ToKillPlayer([&] {
    ++done;
    playerFallingAtCallback = tweens.IsTweening(player->transform());
    // GetBool also reads a trigger, and here tells that atk has been set.
    EXPECT_TRUE(ani->GetBool("atk")) << "the strike comes before the completion";
  });
  EXPECT_TRUE(ani->GetBool("run"));
  player->transform()->SetPosition(Vec3(8.0f, 0.0f, 12.0f));  // he is not followed

  // The run takes 60 frames: nothing may have happened on the 59th.
  Frame(59);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(ani->GetBool("atk"));
  Frame();
  EXPECT_EQ(done, 1);
  // An arm's length short of where the player stood, on the line from the door.
  const Vec3 reach = stood - glm::normalize(Vec3(stood.x - kDoor.x, 0.0f, stood.z - kDoor.z)) *
                                 Farmer::kStrikeReach;
  EXPECT_TRUE(engine::ApproxEqual(At(), Vec3(reach.x, kDoor.y, reach.z)))
      << At().x << " " << At().y << " " << At().z;
  EXPECT_FALSE(playerFallingAtCallback) << "the completion runs before the player's death";
  EXPECT_TRUE(tweens.IsTweening(player->transform())) << "the player's fall has begun";
  EXPECT_TRUE(ani->GetBool("run")) << "run stays on";
}

// ---------------------------------------------------------------------------------------------
// sale
// ---------------------------------------------------------------------------------------------
TEST_F(FarmerTest, GiveRollsEmptiesTheBagAtOnceShowsTheRollAndTheObjectsVanishAfterTheirFlight) {
  // Refs and not raw pointers, so alive() can still be asked once the objects have been destroyed.
  std::vector<engine::Ref<GameObject>> sold;
  for (const char* name : {"打火机", "扳手", "胡萝卜"}) {
    // Made as children of ColletList. Its child count drops to 0 inside GiveRolls while the
    // objects live on, so they leave the bag before their flight ends.
    GameObject* go = GameObject::Create(name, game->ColletList.get());
    go->transform()->SetPosition(Vec3(0.0f, 0.8f, 1.0f));
    sold.emplace_back(go);
  }
  player->itemNum = 3;
  ui->bagNum->text = "3/5";

  farmer->GiveRolls();
  EXPECT_EQ(player->itemNum, 0);
  EXPECT_EQ(ui->bagNum->text, "0/5");
  EXPECT_TRUE(paper->activeSelf());
  EXPECT_EQ(game->ColletList->childCount(), 0);

  // 29 frames are about 0.48 s and the two more make about 0.52 s, which brackets the 0.5 s flight
  // with a frame to spare on either side.
  Frame(29);
  for (const auto& go : sold)
    EXPECT_TRUE(go.alive()) << "still flying";
  Frame(2);
  for (const auto& go : sold)
    EXPECT_FALSE(go.alive()) << "destroyed when the 0.5 s flight ends";
}

// ---------------------------------------------------------------------------------------------
// content faults
// ---------------------------------------------------------------------------------------------
TEST_F(FarmerTest, WalkWithoutItsRoutePointsLogsAndStandsStill) {
  struct Case {
    const char* what;
    std::function<void()> order;
  };
  farmer->Paths.resize(2);  // no door point
  // Both orders need the third point, MoveTo as its end and MoveBack as its start, so each has to
  // refuse.
  for (const Case& c : {Case{"MoveTo", [this] { farmer->MoveTo(count); }},
                        Case{"MoveBack", [this] { farmer->MoveBack(count); }}}) {
    SCOPED_TRACE(c.what);
    Displace();
    // A new capture for each case, so the message of the first order cannot satisfy the check of
    // the second.
    engine::LogCapture log;
    c.order();
    // Longer than the 360 frames of a full walk, so a late start or a late completion would also
    // be noticed. The position check shows that the route is tested before he is snapped to its
    // start.
    Frame(400);
    EXPECT_TRUE(log.Contains(std::string("Farmer: ") + c.what + " needs Paths[2]"));
    EXPECT_TRUE(engine::ApproxEqual(At(), Vec3(-3.0f, 2.0f, -7.0f)));
    EXPECT_FALSE(ani->GetBool("run"));
    EXPECT_EQ(done, 0);
  }
}

TEST_F(FarmerTest, WalksWithoutAnAnimatorStillArrive) {
  farmer->ani = nullptr;
  // Opened before the order, because the message may be logged inside the MoveTo call itself.
  engine::LogCapture log;
  farmer->MoveTo(count);
  Frame(360);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(log.Contains("Farmer: ani is not set"));
}

}  // namespace
