// The dig site: the grid and the scatter built on the scene's first frame, the bag and its
// places, the dirt pile's handfuls, the door, the sale's flights to the guard and the rising
// platform. A small cell built in code; HollowGame stays disabled except where its start step
// is the subject.
//
// Sections: fixture, scene start, bag, dirt pile and door, sale, rising platform.
#include "game/dig/hollow_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/text.h"
#include "framework/core/messenger.h"
#include "framework/core/pool_manager.h"
#include "framework/registries/prefab_manager.h"
#include "framework/tips/tip_manager.h"
#include "game/guard/farmer.h"
#include "game/hud/player_ui.h"
#include "game/player/h_player.h"
#include "game/register_types.h"
#include "game/trading/stone.h"
#include "game_data/game_data.h"
#include "tests/game/shared_game_state.h"
#include "tests/game/showing_tips.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Records its object's world position at every LateUpdate, after the frame's tweens.
class PositionProbe : public engine::Behaviour {
 public:
  // Both pointers are borrowed and used without a null check, so they must be set before the first
  // frame and must outlive the object.
  std::vector<Vec3>* track = nullptr;
  engine::Quat* rotation = nullptr;

 protected:
  void LateUpdate() override {
    // Positions pile up, one per frame, while the rotation is overwritten, so the last one seen
    // remains after the object is destroyed.
    track->push_back(transform()->position());
    *rotation = transform()->rotation();
  }
};

// ---------------------------------------------------------------------------------------------
// fixture
// ---------------------------------------------------------------------------------------------
class HollowGameTest : public ::testing::Test {
 protected:
  // Wires a HollowGame by hand to the objects its methods touch. The game, player, HUD and guard
  // components are disabled, so a test drives the methods directly and no start step gets in the
  // way.
  HollowGameTest() {
    game_testing::ResetSharedGameState();  // bag capacity 5
    RegisterGameTypes();
    PrefabManager::loadPrefab(PrefabManager::Ui, PrefabManager::Ui);
    // The sound service as the start scene holds it, with every clip.
    engine::Instantiate(engine::Resources::Load<GameObject>("Services/AudioMgr"));

    GameObject* go = GameObject::Create("HollowGame");
    game = go->AddComponent<HollowGame>();
    game->SetEnabled(false);  // its start step builds the whole site; only some tests want it
    game->ColletList = GameObject::Create("ColletList")->transform();
    // The places stand 0.3 apart on x, from 0 to 2.7, so a position tells which place an object
    // took. Ten of them are enough for the largest bag used below.
    for (int i = 0; i < 10; ++i) {
      engine::Transform* place = GameObject::Create("Place" + std::to_string(i))->transform();
      place->SetPosition(Vec3(0.3f * static_cast<float>(i), 0.8f, 1.0f));
      game->PlacePosList.push_back(place);
    }
    pile = GameObject::Create("土堆");
    // Starts hidden, so that a test can see ShowMound and MoundRecover turn it on.
    pile->SetActive(false);
    game->mound = pile;
    door = GameObject::Create("Door")->AddComponent<engine::Animator>();
    // The parameter is declared by hand because this animator is made in code. Its name must match
    // the one OpenDoor sets.
    engine::AnimatorParameter open;
    open.name = "open";
    open.type = engine::AnimatorParameterType::Bool;
    door->parameters.push_back(open);
    game->doorAni = door;

    GameObject* playerGo = GameObject::Create("Player");
    player = playerGo->AddComponent<H_Player>();
    player->SetEnabled(false);
    game->player = player;
    GameObject* hudGo = GameObject::Create("HUD");
    ui = hudGo->AddComponent<PlayerUi>();
    ui->SetEnabled(false);
    // The text field is needed although the HUD is disabled: collecting writes the count, such as
    // "5/5", into it.
    ui->bagNum = GameObject::Create("BagNum", hudGo->transform())->AddComponent<engine::Text>();
    game->ui = ui;
    GameObject* guardGo = GameObject::Create("farmer");
    farmer = guardGo->AddComponent<Farmer>();
    farmer->SetEnabled(false);
    target = GameObject::Create("FlyTarget")->transform();
    target->SetPosition(Vec3(0.0f, 1.0f, 6.0f));
    // Sold objects fly to this point, so it fixes the end of the curves in the sale tests.
    farmer->target = target;
    game->farmer = farmer;
  }
  ~HollowGameTest() override {
    // The scene goes first, while the templates that the game's lists refer to still exist. The
    // templates follow, and the shared state is reset last, for the next test.
    rt.reset();
    templates.clear();
    game_testing::ResetSharedGameState();
  }

  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }

  // A template (outside every scene) named `name` with a unit box collider.
  GameObject* Template(const std::string& name) {
    // The fixture owns the template and hands out a raw pointer, valid until templates is cleared.
    // Growth of the vector moves the owners, not the objects, so earlier pointers stay good.
    templates.push_back(GameObject::CreateDetached(name));
    templates.back()->AddComponent<engine::BoxCollider>();
    return templates.back().get();
  }
  // A pickable object lying in the cell.
  static GameObject* Loose(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(Vec3(1.0f, -2.0f, -1.0f));
    // The tilt on all three axes makes a turn by CollectItem visible, and equally a turn that
    // should not have happened.
    go->transform()->SetEulerAngles(Vec3(30.0f, 60.0f, 90.0f));
    go->AddComponent<engine::BoxCollider>();
    return go;
  }
  // Sets up the start step's references: block template, parents and object templates.
  void PrepareStart(const std::vector<std::string>& itemNames) {
    // Must run before the game is enabled, since the start step reads these references on the next
    // frame. The block template gets a Stone besides the collider that Template adds.
    GameObject* blockTpl = Template("BlockTemplate");
    blockTpl->AddComponent<Stone>();
    game->block = blockTpl;
    game->BlockPar = GameObject::Create("BlockPar")->transform();
    game->ItemPar = GameObject::Create("ItemPar")->transform();
    // The order of the names matters: with two or more templates, the last one is never drawn by
    // the scatter.
    for (const std::string& name : itemNames)
      game->ItemList.push_back(Template(name));
  }

  // Clip names in the order they were played, read from the null audio backend. Comparing the
  // whole list also catches a sound that should not have played.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (const auto& r : engine::AudioSystem::Get().nullBackend()->played())
      out.push_back(r.clip);
    return out;
  }
  // Texts of the floating tips showing now.
  static std::vector<std::string> Tips() { return game_testing::ShowingTips(); }

  // Members are destroyed in reverse order, which would drop the templates before the runtime. The
  // destructor body resets rt explicitly to get the opposite order.
  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  std::vector<std::unique_ptr<GameObject>> templates;
  // This pointer and those below it are not owned. They point into the scene and dangle once rt is
  // reset.
  HollowGame* game = nullptr;
  GameObject* pile = nullptr;
  engine::Animator* door = nullptr;
  H_Player* player = nullptr;
  PlayerUi* ui = nullptr;
  Farmer* farmer = nullptr;
  engine::Transform* target = nullptr;
};

// ---------------------------------------------------------------------------------------------
// scene start
// ---------------------------------------------------------------------------------------------
TEST_F(HollowGameTest, StartBuildsTheGridAndMovesItUnderTheCell) {
  PrepareStart({"打火机", "扳手"});
  game->SetEnabled(true);
  EXPECT_EQ(game->BlockPar->childCount(), 0) << "nothing is built before the first frame";
  Frame();

  engine::Transform* par = game->BlockPar.get();
  // 576 is 8 × 12 × 6: x runs from -1.75 to 1.75, y from -1.75 to 3.75 and z from -1.75 to 0.75,
  // in steps of 0.5.
  ASSERT_EQ(par->childCount(), 576);
  EXPECT_TRUE(engine::ApproxEqual(par->position(), Vec3(-0.08f, -4.24f, -0.8f)));
  for (int i = 0; i < par->childCount(); ++i) {
    // The checks in this loop are ASSERTs, so a fault shared by all blocks is reported once and
    // not 576 times.
    GameObject* b = par->GetChild(i)->gameObject();
    ASSERT_EQ(b->name(), "Block");
    ASSERT_TRUE(b->activeInHierarchy());
    ASSERT_NE(b->GetComponent<Stone>(), nullptr);
    ASSERT_EQ(b->GetComponent<Stone>()->count, 5);
    ASSERT_NE(b->GetComponent<engine::BoxCollider>(), nullptr);
  }
  // i outermost (x), then j (y), then k (z), spacing 0.5 from -1.75 on every axis.
  EXPECT_TRUE(engine::ApproxEqual(par->GetChild(0)->localPosition(), Vec3(-1.75f)));
  // A block's index is i * 72 + j * 6 + k. Index 1 is therefore one step in z, 6 one step in y, 72
  // one step in x, and 575 the far corner (7, 11, 5).
  EXPECT_TRUE(engine::ApproxEqual(par->GetChild(1)->localPosition(), Vec3(-1.75f, -1.75f, -1.25f)));
  EXPECT_TRUE(engine::ApproxEqual(par->GetChild(6)->localPosition(), Vec3(-1.75f, -1.25f, -1.75f)));
  EXPECT_TRUE(
      engine::ApproxEqual(par->GetChild(72)->localPosition(), Vec3(-1.25f, -1.75f, -1.75f)));
  EXPECT_TRUE(engine::ApproxEqual(par->GetChild(575)->localPosition(), Vec3(1.75f, 3.75f, 0.75f)));
  // World position is local plus the parent's offset: -1.75 - 0.08 = -1.83, -1.75 - 4.24 = -5.99
  // and -1.75 - 0.8 = -2.55.
  EXPECT_TRUE(engine::ApproxEqual(par->GetChild(0)->position(), Vec3(-1.83f, -5.99f, -2.55f)));
  EXPECT_TRUE(engine::ApproxEqual(par->GetChild(575)->position(), Vec3(1.67f, -0.49f, -0.05f)));
  EXPECT_TRUE(engine::SameRotation(par->GetChild(100)->rotation(), engine::kIdentityRotation));
  // Every block listens for shovel changes.
  EXPECT_EQ(Messenger::ListenerCount("UpdateStoneCount"), 576);
}

TEST_F(HollowGameTest, CalculateStartPositionCentresTheRowOnTheOrigin) {
  struct Case {
    int size;
    float cube;
    float expected;
  };
  // The start is -(size - 1) * cube / 2, the same on all three axes. Eight cubes of 0.5 give -(7 *
  // 0.5) / 2 = -1.75, and a single cube sits on the origin.
  for (const Case c :
       {Case{8, 0.5f, -1.75f}, Case{1, 0.5f, 0.0f}, Case{12, 0.5f, -2.75f}, Case{3, 2.0f, -2.0f}}) {
    SCOPED_TRACE(c.size);
    EXPECT_TRUE(
        engine::ApproxEqual(HollowGame::CalculateStartPosition(c.size, c.cube), Vec3(c.expected)));
  }
}

TEST_F(HollowGameTest, ScatterNeverDrawsTheLastTemplateAndStaysInTheDigVolume) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> drawable;
  };
  const Case cases[] = {
      {{"打火机", "扳手", "胡萝卜", "酒瓶"}, {"打火机", "扳手", "胡萝卜"}},
      {{"鸭子"}, {"鸭子"}},  // the range (0, 0) still gives index 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.size());
    templates.clear();
    game->ItemList.clear();
    // A new parent for each case, so that the child count covers this case's objects alone.
    game->ItemPar = GameObject::Create("ItemPar")->transform();
    for (const std::string& n : c.names)
      game->ItemList.push_back(Template(n));
    // A fixed seed makes the draws repeatable, so the check that more than one template turns up
    // cannot pass one day and fail the next.
    engine::Random::InitState(7);
    game->SpawnItem();

    engine::Transform* par = game->ItemPar.get();
    // 20 is the value MaxCount has when a test leaves it alone; ScatterReusesPooledObjects sets it
    // to 1.
    ASSERT_EQ(par->childCount(), 20);
    std::vector<std::string> seen;
    for (int i = 0; i < par->childCount(); ++i) {
      engine::Transform* t = par->GetChild(i);
      const std::string& name = t->gameObject()->name();
      // Copies carry the template's plain name, with no suffix. Pooling, prices and turns all go
      // by that name.
      EXPECT_NE(std::find(c.drawable.begin(), c.drawable.end(), name), c.drawable.end()) << name;
      seen.push_back(name);
      const Vec3 p = t->position();
      EXPECT_TRUE(p.x >= -2.0f && p.x <= 2.0f && p.y >= -5.8f && p.y <= -0.5f && p.z >= -2.6f &&
                  p.z <= 0.0f)
          << p.x << " " << p.y << " " << p.z;
    }
    // With several drawable templates, more than one is drawn.
    std::sort(seen.begin(), seen.end());
    // unique drops only equal neighbours, so the list has to be sorted first.
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    // Both sides are true for the case with three drawable names and false for the one with a
    // single name, so one line covers both.
    EXPECT_EQ(seen.size() > 1, c.drawable.size() > 1);
  }
}

TEST_F(HollowGameTest, ScatterReusesPooledObjects) {
  PrepareStart({"鞋子", "鸭子"});
  // Takes the first of the two template names. The last is never drawn, so the draw is certain to
  // be this name whatever the seed.
  GameObject* pooled = GameObject::Create("鞋子");
  PoolManager::PutNode(pooled);
  // One draw is enough to use up the single pooled object.
  game->MaxCount = 1;
  game->SpawnItem();
  EXPECT_TRUE(pooled->activeSelf());
  EXPECT_EQ(pooled->transform()->parent(), game->ItemPar.get());
}

// ---------------------------------------------------------------------------------------------
// bag
// ---------------------------------------------------------------------------------------------
TEST_F(HollowGameTest, CollectingFillsThePlacesUpToTheCapacity) {
  struct Case {
    int capacity;
    int offered;
  };
  // The cases are one object too many for a bag of five, an exact fit, and one too many for a bag
  // that uses all ten places.
  for (const Case c : {Case{5, 6}, Case{6, 6}, Case{10, 11}}) {
    SCOPED_TRACE(c.capacity);
    // An empty list for each case, since the objects of the case before are still in the old one.
    game->ColletList = GameObject::Create("ColletList")->transform();
    GameData::SetBagMaxNum(c.capacity);
    std::vector<GameObject*> objects;
    for (int i = 0; i < c.offered; ++i) {
      objects.push_back(Loose("酒瓶"));
      game->CollectItem(objects.back());
    }
    const int kept = std::min(c.capacity, c.offered);
    ASSERT_EQ(game->ColletList->childCount(), kept);
    for (int i = 0; i < kept; ++i) {
      GameObject* go = objects[static_cast<std::size_t>(i)];
      EXPECT_EQ(go->transform()->parent(), game->ColletList.get());
      // The sibling index equals the collecting order, and the same index picks the bag place
      // checked below.
      EXPECT_EQ(go->transform()->GetSiblingIndex(), i);
      EXPECT_FALSE(go->activeSelf());
      // The collider is switched off as well as the object, because CheckItem later shows the
      // object again and it must not be pickable then.
      EXPECT_FALSE(go->GetComponent<engine::BoxCollider>()->enabled());
      EXPECT_TRUE(engine::ApproxEqual(go->transform()->position(),
                                      game->PlacePosList[static_cast<std::size_t>(i)]->position()));
    }
    // The player is the same object in all three cases, so the number has to be set and not added
    // to: 5, 6, 10 and not 5, 11, 21.
    EXPECT_EQ(player->itemNum, kept);
    EXPECT_EQ(ui->bagNum->text, std::to_string(kept) + "/" + std::to_string(c.capacity));
    if (c.offered > c.capacity) {
      // The refused one stays where it was, still pickable.
      GameObject* refused = objects.back();
      EXPECT_TRUE(refused->activeSelf());
      EXPECT_TRUE(refused->GetComponent<engine::BoxCollider>()->enabled());
      EXPECT_EQ(refused->transform()->parent(), nullptr);
      EXPECT_TRUE(engine::ApproxEqual(refused->transform()->position(), Vec3(1.0f, -2.0f, -1.0f)));
    }
    Frame(100);  // let the tip gate reopen for the next case
  }
}

TEST_F(HollowGameTest, FullBagShowsTheTip) {
  GameData::SetBagMaxNum(5);
  for (int i = 0; i < 5; ++i)
    game->CollectItem(Loose("鞋子"));
  // The fifth object still fits, so the tip must come from the refusal and not from the bag
  // becoming full.
  EXPECT_TRUE(Tips().empty());
  game->CollectItem(Loose("鞋子"));
  EXPECT_EQ(Tips(), std::vector<std::string>{"当前背包已满!"});
}

TEST_F(HollowGameTest, CollectedObjectsTurnByNameAndAddTheirCataloguePrice) {
  // Room for all seven objects below, so none is refused for lack of space.
  GameData::SetBagMaxNum(10);
  struct Case {
    const char* name;
    Vec3 euler;  // expected world Euler angles
    int price;
  };
  // Reads the angles back from a loose object, so the expected value is in the form the engine
  // reports and not the one Loose passed in.
  const Vec3 untouched = Loose("x")->transform()->eulerAngles();
  const Case cases[] = {
      {"打火机", Vec3(0.0f), 30}, {"扳手", Vec3(0, 180, 0), 60}, {"胡萝卜", Vec3(0.0f), 10},
      {"酒瓶", Vec3(0.0f), 40},   {"鞋子", Vec3(0.0f), 20},      {"鸭子", Vec3(0, 180, 0), 100},
      {"石头", untouched, 0},  // not in the catalogue: no price, angles as they were
  };
  int sum = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = Loose(c.name);
    game->CollectItem(go);
    sum += c.price;
    // The total grows with each object collected: 30, 90, 100, 140, 160, 260, and still 260 after
    // the object without a price.
    EXPECT_EQ(game->totalPrice, sum);
    EXPECT_TRUE(
        engine::SameRotation(go->transform()->rotation(), engine::RotationFromEuler(c.euler)));
  }
}

TEST_F(HollowGameTest, MissingBagPlaceRefusesWithoutLosingTheObject) {
  // Capacity 10 with a single place lets the second object past the capacity check, so the missing
  // place is what refuses it.
  GameData::SetBagMaxNum(10);
  game->PlacePosList.resize(1);
  game->CollectItem(Loose("鞋子"));
  // Starts after the first object is in, so the message can come only from the second.
  engine::LogCapture log;
  GameObject* second = Loose("鞋子");
  game->CollectItem(second);
  EXPECT_TRUE(log.Contains("PlacePosList"));
  EXPECT_EQ(game->ColletList->childCount(), 1);
  // A refused object keeps its state and the count stays at 1; hiding it before looking for a
  // place would lose it.
  EXPECT_TRUE(second->activeSelf());
  EXPECT_EQ(player->itemNum, 1);
}

TEST_F(HollowGameTest, CheckItemLaysTheBagOutOrTipsWhenEmpty) {
  game->CheckItem();
  EXPECT_EQ(Tips(), std::vector<std::string>{"当前没有收集到任何物品!"});
  // An empty bag gives the tip alone, without the laying-out sound.
  EXPECT_TRUE(Played().empty());

  GameObject* a = Loose("鞋子");
  GameObject* b = Loose("鸭子");
  game->CollectItem(a);
  game->CollectItem(b);
  game->CheckItem();
  // One sound for the whole layout, not one per object, and none from collecting.
  EXPECT_EQ(Played(), std::vector<std::string>{"放置物品"});
  for (GameObject* go : {a, b}) {
    // CollectItem left both objects inactive; CheckItem is what makes them visible.
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_FALSE(go->GetComponent<engine::BoxCollider>()->enabled()) << "cannot be picked again";
  }
}

// ---------------------------------------------------------------------------------------------
// dirt pile and door
// ---------------------------------------------------------------------------------------------
TEST_F(HollowGameTest, FullPileTakesFiveHandfuls) {
  game->MoundRecover();
  EXPECT_TRUE(pile->activeSelf());
  EXPECT_TRUE(engine::ApproxEqual(pile->transform()->localScale(), Vec3(2.5f)));
  // A handful takes 0.5 off 2.5. Four handfuls leave a visible pile, and the fifth, outside the
  // loop, empties and hides it.
  for (float left : {2.0f, 1.5f, 1.0f, 0.5f}) {
    game->TakeMound();
    EXPECT_FLOAT_EQ(game->moundScale, left);
    EXPECT_TRUE(pile->activeSelf());
    EXPECT_TRUE(engine::ApproxEqual(pile->transform()->localScale(), Vec3(left)));
  }
  game->TakeMound();
  // An exact comparison works here, because 2.5 and steps of 0.5 have no rounding error in a
  // float.
  EXPECT_EQ(game->moundScale, 0.0f);
  EXPECT_FALSE(pile->activeSelf());

  // A stray extra handful keeps the pile empty rather than turning it inside out.
  game->TakeMound();
  EXPECT_EQ(game->moundScale, 0.0f);
  game->ShowMound();
  // ShowMound turns the pile on even at size 0, so an active pile does not mean there is dirt
  // left.
  EXPECT_TRUE(pile->activeSelf());
  EXPECT_TRUE(engine::ApproxEqual(pile->transform()->localScale(), Vec3(0.0f)));
}

TEST_F(HollowGameTest, ShowMoundKeepsTheCurrentSizeAndRecoverRefills) {
  // Sets a partly used pile directly. ShowMound must keep the 1.5, while MoundRecover goes to 2.5
  // whatever was left.
  game->moundScale = 1.5f;
  game->ShowMound();
  EXPECT_TRUE(pile->activeSelf());
  EXPECT_TRUE(engine::ApproxEqual(pile->transform()->localScale(), Vec3(1.5f)));
  game->MoundRecover();
  EXPECT_EQ(game->moundScale, 2.5f);
  EXPECT_TRUE(engine::ApproxEqual(pile->transform()->localScale(), Vec3(2.5f)));
}

TEST_F(HollowGameTest, DoorPlaysItsSoundBothWays) {
  game->OpenDoor(true);
  EXPECT_TRUE(door->GetBool("open"));
  game->OpenDoor(false);
  EXPECT_FALSE(door->GetBool("open"));
  // The same clip plays for opening and closing, so the list has two equal entries.
  EXPECT_EQ(Played(), (std::vector<std::string>{"开牢房门", "开牢房门"}));
}

// ---------------------------------------------------------------------------------------------
// sale
// ---------------------------------------------------------------------------------------------
TEST_F(HollowGameTest, SaleFliesEveryObjectOverTheCellAndCallsBackOnce) {
  std::vector<engine::Ref<GameObject>> sold;
  for (const char* name : {"鞋子", "鸭子", "酒瓶"}) {
    GameObject* go = Loose(name);
    game->CollectItem(go);
    // Held as Ref because the sale destroys the objects: alive() can still be asked then, where a
    // raw pointer would dangle.
    sold.emplace_back(go);
  }
  game->CheckItem();
  int calls = 0;
  int bagAtCall = -1;
  game->SellItems([&] {
    ++calls;
    // Sampled inside the callback, so that it shows the bag as the caller finds it at that moment.
    bagAtCall = game->ColletList->childCount();
  });
  EXPECT_EQ(calls, 1) << "called at once, after the last flight has started";
  EXPECT_EQ(bagAtCall, 0) << "the sold objects have left the bag";

  float highest = -100.0f;
  // 29 frames are one short of the 0.5 s flight, so the objects must be alive throughout. The
  // ASSERT comes before the position is read through the Ref.
  for (int f = 0; f < 29; ++f) {
    Frame();
    for (const auto& s : sold) {
      ASSERT_TRUE(s.alive());
      highest = std::max(highest, s->transform()->position().y);
    }
  }
  // The arc's apex control point is at height 8; the curve itself peaks near 4.4 here.
  EXPECT_GT(highest, 3.5f);
  Frame(2);  // the flights end at 0.5 s
  for (const auto& s : sold)
    EXPECT_FALSE(s.alive());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(PoolManager::Count("鞋子"), -1) << "sold objects do not go back to the pool";
}

TEST_F(HollowGameTest, FlightStartsWhereTheObjectIsAndEndsOnTheGuardsTarget) {
  GameObject* go = Loose("鞋子");
  std::vector<Vec3> track;
  engine::Quat lastRotation = engine::kIdentityRotation;
  const engine::Quat turned = go->transform()->rotation();
  auto* probe = go->AddComponent<PositionProbe>();
  // The probe writes into variables of the test, which outlast the object it sits on.
  probe->track = &track;
  probe->rotation = &lastRotation;
  const engine::Ref<GameObject> ref(go);
  const Vec3 start = go->transform()->position();
  // Calls the flight directly, without bag or sale, so start, end and duration are exactly those
  // given here.
  game->ItemFlyAni(go->transform(), start, target->position(), 0.5f);
  Frame(29);
  ASSERT_TRUE(ref.alive());
  Frame();  // 0.5 s: the last step lands on the target, the object goes at the end of the frame
  EXPECT_FALSE(ref.alive());
  // One sample per frame, including frame 30: LateUpdate still runs before the object goes, so the
  // landing position is in the list.
  ASSERT_EQ(track.size(), 30u);
  EXPECT_GT(track.front().y, start.y) << "rises from where it stood";
  // After one frame of 30 the object has barely moved along x, so a flight that began somewhere
  // else would show.
  EXPECT_LT(std::abs(track.front().x - start.x), 0.2f);
  EXPECT_TRUE(engine::ApproxEqual(track.back(), target->position(), 1e-3f));
  EXPECT_TRUE(engine::SameRotation(lastRotation, turned)) << "the flight leaves the angles alone";
}

TEST_F(HollowGameTest, SaleOfAnEmptyBagNeverCallsBack) {
  int calls = 0;
  game->SellItems([&] { ++calls; });
  // A second of frames, twice the length of a flight, so a late callback would be caught too.
  // Callers cannot rely on the callback when the bag is empty.
  Frame(60);
  EXPECT_EQ(calls, 0);
}

// ---------------------------------------------------------------------------------------------
// rising platform
// ---------------------------------------------------------------------------------------------
TEST_F(HollowGameTest, PlatformTakesThePlayersHeightAndRisesAlongItsOwnX) {
  GameObject* plane = GameObject::Create("Plane");
  plane->transform()->SetEulerAngles(Vec3(0.0f, 0.0f, 90.0f));  // its local +x points up
  game->Plane = plane;
  player->transform()->SetPosition(Vec3(0.5f, -3.0f, 0.2f));
  Frame();  // a frame of 1/60 s gives the step its delta time
  // The speed is 1.5 units per second along the platform's own x, so one step is 0.025, here
  // straight up.
  const Vec3 rise = plane->transform()->right() * (1.5f / 60.0f);

  struct Case {
    float startY;
    bool moves;
  };
  for (const Case c :
       {Case{-1.3f, true}, Case{-5.0f, true}, Case{-1.25f, false}, Case{-1.2f, false}}) {
    SCOPED_TRACE(c.startY);
    plane->transform()->SetPosition(Vec3(-0.06f, c.startY, -1.3f));
    game->PlaneUp();
    // When it moves, the platform's own height is discarded. Starting from -1.3 or from -5, it
    // ends at the player's -3 plus one step, -2.975, with x and z kept.
    const Vec3 expected =
        c.moves ? Vec3(-0.06f, -3.0f, -1.3f) + rise : Vec3(-0.06f, c.startY, -1.3f);
    EXPECT_TRUE(engine::ApproxEqual(plane->transform()->position(), expected));
  }
}

TEST_F(HollowGameTest, HeldButtonRaisesThePlatformUntilItsTopThenResetPutsItDown) {
  GameObject* plane = GameObject::Create("Plane");
  plane->transform()->SetEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
  game->Plane = plane;
  game->PlaneReset();
  EXPECT_TRUE(engine::ApproxEqual(plane->transform()->position(), Vec3(-0.06f, -8.63f, -1.3f)));
  // PlaneUp takes its height from the player, so he must stand on the platform first or it would
  // jump to wherever he is.
  player->transform()->SetPosition(plane->transform()->position());

  // The player rides the platform, as the character controller would make him.
  for (int f = 0; f < 600; ++f) {
    Frame();
    game->PlaneUp();
    // Without this copy the player would stay at the bottom, and the platform would come back to
    // one step above him on each call.
    player->transform()->SetPosition(plane->transform()->position());
  }
  const float y = plane->transform()->position().y;
  EXPECT_GE(y, -1.25f);
  // The last step begins below -1.25 and so ends less than 0.025 above it. The 1e-4 allows for
  // float error gathered over the climb.
  EXPECT_LT(y, -1.25f + 1.5f / 60.0f + 1e-4f) << "stops within one step of the top";

  game->PlaneReset();
  EXPECT_TRUE(engine::ApproxEqual(plane->transform()->position(), Vec3(-0.06f, -8.63f, -1.3f)));
}

}  // namespace
