// Tests of the HUD: set-up, energy spend and refill, the action button that follows the focus,
// the dig lock, the keys, the guard call and his arrival check, the bag reward and the countdown.
//
// Sections: fixture, set-up, energy, focus, orders and keys, guard call, bag reward, countdown.
//
// The cell is built in code. H_Player and HollowGame are disabled: their fields are used as the
// game uses them, but the player's own ray cast would rewrite the focus every frame and the dig
// site would build its 576 blocks. The guard is the real one, so a call walks him for 6 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/core/messenger.h"
#include "framework/core/pool_manager.h"
#include "framework/registries/prefab_manager.h"
#include "framework/scene/level_mgr.h"
#include "framework/tips/tip_manager.h"
#include "game/dig/hollow_game.h"
#include "game/guard/farmer.h"
#include "game/hud/player_ui.h"
#include "game/player/death_notice.h"
#include "game/player/h_player.h"
#include "game/register_types.h"
#include "game/trading/sell_panel.h"
#include "game/trading/shop_panel.h"
#include "game_data/game_data.h"
#include "platform/ads/ad_manager.h"
#include "tests/game/shared_game_state.h"
#include "tests/game/showing_tips.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Vec3;

// ---------------------------------------------------------------------------------------------
// fixture
// ---------------------------------------------------------------------------------------------
class PlayerUiTest : public ::testing::Test {
 protected:
  // The counters stand in for the receivers of the two orders. They live in the static messenger,
  // which Fresh() clears without adding them back, so actions and digs do not count in tests that
  // call Fresh().
  PlayerUiTest() {
    game_testing::ResetSharedGameState();
    RegisterGameTypes();
    PrefabManager::loadPrefab(PrefabManager::Ui, PrefabManager::Ui);
    Messenger::AddListener("DoAction", CallBackDelegate::Callback<>([this] { ++actions; }));
    Messenger::AddListener("DoHollow", CallBackDelegate::Callback<>([this] { ++digs; }));
  }
  ~PlayerUiTest() override {
    // Objects are torn down before the shared state is reset, so nothing they write on the way out
    // is carried into the next test.
    rt.reset();
    game_testing::ResetSharedGameState();
  }

  // Builds the cell; the HUD starts in the first frame (Frame()).
  void Build() {
    // The audio service has to exist before the HUD gives its first order, since Btn() counts the
    // clips that were played. Build is called by the tests and not by the constructor, so that a
    // test can first write the save the HUD reads when it starts.
    engine::Instantiate(engine::Resources::Load<GameObject>("Services/AudioMgr"));

    game = GameObject::Create("HollowGame")->AddComponent<HollowGame>();
    game->SetEnabled(false);
    pile = GameObject::Create("土堆");
    // Hidden means a clean cell. An active pile is one of the faults the guard looks for on
    // arrival.
    pile->SetActive(false);
    game->mound = pile;
    bag = GameObject::Create("ColletList")->transform();
    game->ColletList = bag;
    doorAni = GameObject::Create("Door")->AddComponent<engine::Animator>();
    doorAni->parameters.push_back(Param("open", engine::AnimatorParameterType::Bool));
    game->doorAni = doorAni;

    GameObject* playerGo = GameObject::Create("Player");
    playerGo->transform()->SetPosition(Vec3(0.0f, 0.0f, 1.0f));
    controller = playerGo->AddComponent<engine::FirstPersonController>();
    controller->SetEnabled(false);  // only its speed matters here
    player = playerGo->AddComponent<H_Player>();
    player->SetEnabled(false);
    // The guard's check freezes the player by setting this controller's MoveSpeed to 0, and the
    // tests read it back from there.
    player->firstPer = controller;
    // True is the rug lying flat. Together with the hidden pile and z = 1 it gives a cell without
    // faults, from which each test departs as it needs.
    player->isFlip = true;
    game->player = player;

    // The guard and the HUD are built before game takes their pointers, and all of it happens
    // before the first frame, when the HUD starts and may use any of them.
    BuildGuard();
    game->farmer = farmer;
    BuildHud();
    game->ui = ui;
  }

  void BuildGuard() {
    GameObject* guardGo = GameObject::Create("farmer");
    guardGo->transform()->SetPosition(Vec3(10.0f, 0.0f, 10.0f));
    engine::Animator* ani = guardGo->AddComponent<engine::Animator>();
    ani->parameters = {Param("run", engine::AnimatorParameterType::Bool),
                       Param("atk", engine::AnimatorParameterType::Trigger)};
    farmer = guardGo->AddComponent<Farmer>();
    farmer->ani = ani;
    // Post, way point and door, in the order Farmer expects. The last point, (0, 0, 6), is where
    // he stands when the arrival checks run.
    for (const Vec3& p :
         {Vec3(10.0f, 0.0f, 10.0f), Vec3(5.0f, 0.0f, 10.0f), Vec3(0.0f, 0.0f, 6.0f)}) {
      engine::Transform* t = GameObject::Create("Path")->transform();
      t->SetPosition(p);
      farmer->Paths.push_back(t);
    }
    farmer->target = GameObject::Create("FlyTarget")->transform();
    GameObject* roll = GameObject::Create("卷纸");
    roll->SetActive(false);
    farmer->paper = roll;
  }

  void BuildHud() {
    GameObject* hudGo = GameObject::Create("HUD");
    const auto text = [hudGo](const char* name) {
      return GameObject::Create(name, hudGo->transform())->AddComponent<engine::Text>();
    };
    const auto button = [hudGo](const char* name) {
      return GameObject::Create(name, hudGo->transform())->AddComponent<engine::Button>();
    };
    ui = hudGo->AddComponent<PlayerUi>();
    timerBox = GameObject::Create("TimerBox", hudGo->transform());
    timerBox->SetActive(false);
    // The text sits inside the box, so showing or hiding the box is enough to show or hide the
    // countdown.
    ui->timer = GameObject::Create("Timer", timerBox->transform())->AddComponent<engine::Text>();
    ui->bagNum = text("BagNum");
    ui->rollNum = text("RollNum");
    ui->powerTxt = text("PowerTxt");
    ui->power = GameObject::Create("Power", hudGo->transform())->AddComponent<engine::Slider>();
    // Full energy is 20, so the slider's value can be compared directly with curPower.
    ui->power->SetMaxValue(20.0f);
    ui->Call = button("Call");
    ui->BagUp = button("BagUp");
    ui->Interaction = button("Interaction");
    ui->Throw = button("Throw");
    ui->Hollow = button("Hollow");
    ui->ShopBtn = button("ShopBtn");
    GameObject* shopGo = GameObject::Create("ShopPanel", hudGo->transform());
    // Starts hidden, so the P key and the shop button can be seen to open it.
    shopGo->SetActive(false);
    shop = shopGo->AddComponent<ShopPanel>();
    ui->shopPanel = shop;
  }

  static engine::AnimatorParameter Param(const char* name, engine::AnimatorParameterType type) {
    engine::AnimatorParameter p;
    p.name = name;
    p.type = type;
    return p;
  }

  // A new cell and save for the next case of a table.
  void Fresh() {
    // The old runtime goes first, then the static stores, and the UI prefabs are loaded again last
    // because uiMap has just been emptied. The fixture's object pointers are stale until the next
    // Build(), and a save value for a case must be set after this call, which installs a new save.
    rt.reset();
    engine::PlayerPrefs::Install(nullptr);
    Messenger::ClearAllForTests();
    PoolManager::ClearAllForTests();
    PrefabManager::uiMap.clear();
    rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
    PrefabManager::loadPrefab(PrefabManager::Ui, PrefabManager::Ui);
  }

  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }
  // Adding 0.5 rounds to the nearest frame: 0.2 s gives 12 frames even if the float product comes
  // out just under 12.
  void Seconds(float s) { Frame(static_cast<int>(s * 60.0f + 0.5f)); }
  // One frame with `key` going down, then released.
  void Press(KeyCode key) {
    // The release is sent after the frame, so the key is down for one stepped frame and a later
    // Press of the same key counts as a new press.
    rt->input().KeyEvent(key, true);
    Frame();
    rt->input().KeyEvent(key, false);
  }

  int Btn() {
    // Counts all button sounds since this runtime began, so the tests compare running totals and
    // not the sounds of the last action.
    int n = 0;
    for (const engine::AudioRecord& r : engine::AudioSystem::Get().nullBackend()->played()) {
      if (r.kind == engine::AudioRecord::Kind::Play && r.clip == "btn") ++n;
    }
    return n;
  }
  std::vector<std::string> Tips() { return game_testing::ShowingTips(); }
  // Which of the three action buttons show, as "IHT" letters.
  std::string Shown() const {
    // The letters come in the fixed order I, H, T, and an empty string means that none shows. A
    // wrong extra button therefore appears in the comparison, as in "IH".
    std::string s;
    if (ui->Interaction->gameObject()->activeSelf()) s += 'I';
    if (ui->Hollow->gameObject()->activeSelf()) s += 'H';
    if (ui->Throw->gameObject()->activeSelf()) s += 'T';
    return s;
  }
  // Adds a child to the bag but leaves player->itemNum at 0. The guard call goes through all the
  // same, so it judges the bag by its objects and not by the counter.
  void PutInBag() { GameObject::Create("打火机", bag); }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  HollowGame* game = nullptr;
  GameObject* pile = nullptr;
  engine::Transform* bag = nullptr;
  engine::Animator* doorAni = nullptr;
  engine::FirstPersonController* controller = nullptr;
  H_Player* player = nullptr;
  Farmer* farmer = nullptr;
  PlayerUi* ui = nullptr;
  GameObject* timerBox = nullptr;
  ShopPanel* shop = nullptr;
  int actions = 0;
  int digs = 0;
};

// ---------------------------------------------------------------------------------------------
// set-up
// ---------------------------------------------------------------------------------------------
TEST_F(PlayerUiTest, StartShowsCountersAndHidesTheActionButtons) {
  // Written before Build(), as is itemNum before the first Frame(), because the counters are
  // filled when the HUD starts.
  GameData::SetRoll(37);
  Build();
  player->itemNum = 2;
  Frame();
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(ui->powerTxt->text, "20/20");
  EXPECT_FLOAT_EQ(ui->power->value(), 20.0f);
  EXPECT_EQ(ui->rollNum->text, "37");
  EXPECT_EQ(ui->bagNum->text, "2/5");
  EXPECT_TRUE(ui->Call->interactable());
  EXPECT_TRUE(ui->BagUp->gameObject()->activeSelf());
  EXPECT_FALSE(ui->hollowLocked());
}

// ---------------------------------------------------------------------------------------------
// energy
// ---------------------------------------------------------------------------------------------
TEST_F(PlayerUiTest, EnergyStaysWithinZeroAndMax) {
  Build();
  Frame();
  struct Case {
    float before;
    bool spend;
    float after;
    const char* text;
  };
  // The rows sit on both ends of the range: a refill at 20 stays at 20, and a spend at 0 stays at
  // 0 and does not go negative. Energy is set directly, so the text and the slider are right only
  // if the call redraws them.
  for (const Case& c :
       {Case{20, false, 20, "20/20"}, Case{19, false, 20, "20/20"}, Case{20, true, 19, "19/20"},
        Case{1, true, 0, "0/20"}, Case{0, true, 0, "0/20"}}) {
    player->curPower = c.before;
    if (c.spend) {
      // Spending comes in over the bus, while the refill is a direct call in place of the timer.
      Messenger::Broadcast("UpdatePower");
    } else {
      ui->PowerRecover();
    }
    EXPECT_FLOAT_EQ(player->curPower, c.after) << c.before << (c.spend ? " spend" : " refill");
    EXPECT_EQ(ui->powerTxt->text, c.text);
    EXPECT_FLOAT_EQ(ui->power->value(), c.after);
  }
}

TEST_F(PlayerUiTest, BusReachesTheHudOnlyWhileEnabled) {
  Build();
  Frame();
  ui->SetEnabled(false);
  // Disabling removes the HUD's listeners, and the messenger drops an entry with none left. The
  // broadcast that follows finds no one and has to pass without effect.
  EXPECT_FALSE(Messenger::HasEntry("FocusGo"));
  EXPECT_FALSE(Messenger::HasEntry("UpdatePower"));
  Messenger::Broadcast("UpdatePower");
  EXPECT_FLOAT_EQ(player->curPower, 20.0f);
  // Enabling again must register once: a doubled listener would take 2 and leave 18.
  ui->SetEnabled(true);
  Messenger::Broadcast("UpdatePower");
  EXPECT_FLOAT_EQ(player->curPower, 19.0f);
}

TEST_F(PlayerUiTest, RefillComesThirtySecondsAfterStartThenEveryThirty) {
  Build();
  Frame();  // the HUD starts here
  // Well under the cap of 20, so a refill has room to show.
  player->curPower = 10.0f;
  // The sampling points are 29.9 s, 30.1 s, 59.9 s and 60.1 s after the start, on either side of
  // the two refills. One that drifted by more than about a tenth of a second would fail.
  Seconds(29.9f);
  EXPECT_FLOAT_EQ(player->curPower, 10.0f);
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(player->curPower, 11.0f);
  EXPECT_EQ(ui->powerTxt->text, "11/20");
  Seconds(29.8f);
  EXPECT_FLOAT_EQ(player->curPower, 11.0f);
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(player->curPower, 12.0f);
}

// ---------------------------------------------------------------------------------------------
// focus
// ---------------------------------------------------------------------------------------------
TEST_F(PlayerUiTest, FocusShowsTheOneButtonTheNameCallsFor) {
  Build();
  Frame();
  struct Case {
    const char* name;
    const char* shown;
  };
  // Names match exactly, case included: "Block" shows the dig button and "block" nothing, "farmer"
  // shows the action button and "Farmer" nothing.
  for (const Case& c :
       {Case{"卷纸", "I"}, Case{"扳手", "I"}, Case{"地毯", "I"}, Case{"胡萝卜", "I"},
        Case{"打火机", "I"}, Case{"桌子", "I"}, Case{"酒瓶", "I"}, Case{"farmer", "I"},
        Case{"土堆", "I"}, Case{"鞋子", "I"}, Case{"鸭子", "I"}, Case{"Block", "H"},
        Case{"马桶", "T"}, Case{"block", ""}, Case{"Farmer", ""}, Case{"Wall", ""}}) {
    GameObject* go = GameObject::Create(c.name);
    // The buttons are not reset between rows, so a row also checks that the one before was
    // cleared: after "Block" the toilet must show T and not HT.
    ui->FocusGo(go);
    EXPECT_EQ(Shown(), c.shown) << c.name;
    engine::Object::Destroy(go);
  }
}

TEST_F(PlayerUiTest, FocusLeavingTheToiletHidesItsButtonAtOnce) {
  Build();
  Frame();
  GameObject* toilet = GameObject::Create("马桶");
  GameObject* wall = GameObject::Create("Wall");
  Messenger::Broadcast<GameObject*>("FocusGo", toilet);
  EXPECT_EQ(Shown(), "T");
  Messenger::Broadcast<GameObject*>("FocusGo", wall);
  EXPECT_EQ(Shown(), "");
  Messenger::Broadcast<GameObject*>("FocusGo", toilet);
  // Focus on nothing is sent as null. The type has to be spelled out, since a bare nullptr would
  // not be deduced as GameObject*.
  Messenger::Broadcast<GameObject*>("FocusGo", nullptr);
  EXPECT_EQ(Shown(), "");
}

// ---------------------------------------------------------------------------------------------
// orders and keys
// ---------------------------------------------------------------------------------------------
TEST_F(PlayerUiTest, DigLockLetsOneOrderThroughPerSixTenths) {
  Build();
  Frame();
  ui->Hollow->onClick.Invoke();
  EXPECT_EQ(digs, 1);
  EXPECT_EQ(Btn(), 1);
  EXPECT_TRUE(ui->hollowLocked());

  ui->Hollow->onClick.Invoke();  // button again, same frame
  // 18 frames and then one for the key press make about 0.32 s, well inside the 0.6 s lock.
  Seconds(0.3f);
  Press(KeyCode::H);  // the key shares the lock
  EXPECT_EQ(digs, 1);
  EXPECT_EQ(Btn(), 1);  // a locked press is silent

  // 18 more frames bring the total to 37, about 0.62 s, one frame past the end of the lock. The
  // refused presses in between did not extend it, or the lock would still hold here.
  Seconds(0.3f);  // 0.6 s have passed since the first order
  EXPECT_FALSE(ui->hollowLocked());
  Press(KeyCode::H);
  EXPECT_EQ(digs, 2);
  EXPECT_EQ(Btn(), 2);
}

TEST_F(PlayerUiTest, ActionButtonsAndKeysGiveTheirOrdersWithTheButtonSound) {
  Build();
  Frame();
  ui->Interaction->onClick.Invoke();
  ui->Throw->onClick.Invoke();
  Press(KeyCode::I);
  EXPECT_EQ(actions, 3);
  EXPECT_EQ(digs, 0);
  EXPECT_EQ(Btn(), 3);

  Press(KeyCode::P);
  EXPECT_EQ(Btn(), 4);
  EXPECT_TRUE(shop->gameObject()->activeSelf());
  // Closed by hand, so that the shop button has something to open again.
  shop->gameObject()->SetActive(false);
  ui->ShopBtn->onClick.Invoke();
  EXPECT_EQ(Btn(), 5);
  EXPECT_TRUE(shop->gameObject()->activeSelf());
}

// ---------------------------------------------------------------------------------------------
// guard call
// ---------------------------------------------------------------------------------------------
TEST_F(PlayerUiTest, CallingWithAnEmptyBagOnlyTips) {
  Build();
  Frame();
  ui->Call->onClick.Invoke();
  Frame();
  EXPECT_EQ(Btn(), 1);
  EXPECT_EQ(Tips(), std::vector<std::string>{PlayerUi::kNothingToSell});
  EXPECT_TRUE(ui->Call->interactable());
  // Longer than the 6 s walk in, so a guard who had been called after all would have opened the
  // door by now.
  Seconds(7.0f);
  EXPECT_FALSE(doorAni->GetBool("open"));
}

TEST_F(PlayerUiTest, GuardArrivesAtTheOpenDoorAndWaitsWhenTheCellIsClean) {
  Build();
  Frame();
  PutInBag();
  // The bound is inclusive: z = 4 passes, and the "outside" case of the next test fails with 4.01.
  player->transform()->SetPosition(Vec3(0.0f, 0.0f, 4.0f));  // the cell's edge still counts
  ui->Call->onClick.Invoke();
  EXPECT_FALSE(ui->Call->interactable());
  // The door has to stay shut until he arrives at 6 s: it is read at 5.9 s and again at 6.1 s.
  Seconds(5.9f);
  EXPECT_FALSE(doorAni->GetBool("open"));
  Seconds(0.2f);
  EXPECT_TRUE(doorAni->GetBool("open"));
  // Time enough for a strike to begin if one were wrongly ordered. The speed stays at 4, and the
  // call button stays off while he waits.
  Seconds(2.0f);
  EXPECT_FLOAT_EQ(controller->MoveSpeed, 4.0f);
  EXPECT_EQ(farmer->transform()->position(), Vec3(0.0f, 0.0f, 6.0f));  // he stays at the door
  EXPECT_FALSE(ui->Call->interactable());
}

TEST_F(PlayerUiTest, GuardStrikesWhenHeFindsAFault) {
  struct Case {
    const char* fault;
    bool pileShown;
    float z;
    bool rugFlat;
    const char* reason;  // what the player reads as he falls
  };
  // Each of the first three rows breaks one rule. The last breaks two, the pile and the rug, and
  // expects the pile's reason, which fixes the order in which those two are checked.
  for (const Case& c : {Case{"pile", true, 1.0f, true, death_notice::kPileSeen},
                        Case{"outside", false, 4.01f, true, death_notice::kOutside},
                        Case{"rug", false, 1.0f, false, death_notice::kRugRolled},
                        Case{"pile first", true, 1.0f, false, death_notice::kPileSeen}}) {
    SCOPED_TRACE(c.fault);
    Fresh();
    Build();
    Frame();
    PutInBag();
    pile->SetActive(c.pileShown);
    player->transform()->SetPosition(Vec3(0.0f, 0.0f, c.z));
    player->isFlip = c.rugFlat;
    ui->Call->onClick.Invoke();
    // He arrives at 6 s, so this looks about 0.1 s into the run: the door is open and he has
    // already left it, but the strike has not come. The reason is stored by then, ahead of the
    // death that displays it.
    Seconds(6.1f);
    EXPECT_TRUE(doorAni->GetBool("open"));
    EXPECT_FLOAT_EQ(controller->MoveSpeed, 0.0f);  // frozen while he runs at the player
    EXPECT_NE(farmer->transform()->position(), Vec3(0.0f, 0.0f, 6.0f));
    EXPECT_FALSE(ui->Call->interactable());
    EXPECT_EQ(player->deathReason, c.reason);
    Seconds(Farmer::kRunAtPlayer + 0.1f);  // the strike: he falls, and reads why
    GameObject* notice = GameObject::Find("DeathNotice");
    // An assertion and not an expectation, because the lines below dereference the notice. On
    // failure it leaves the whole test, and the remaining rows are not run.
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->transform()
                  ->Find("Band/Reason/Text")
                  ->gameObject()
                  ->GetComponent<engine::Text>()
                  ->text,
              c.reason);
    engine::Object::DestroyImmediate(notice);
  }
}

TEST_F(PlayerUiTest, TheStrikeGivesTheWalkingSpeedBack) {
  Build();
  Frame();
  pile->SetActive(true);
  // Called directly, which skips the walk and the bag check. He runs from his post and not from
  // the door, and the strike still comes after kRunAtPlayer, since the run has a fixed duration.
  ui->GuardArrived();
  EXPECT_FLOAT_EQ(controller->MoveSpeed, 0.0f);
  Seconds(Farmer::kRunAtPlayer + 0.1f);
  EXPECT_FLOAT_EQ(controller->MoveSpeed, 4.0f);
}

// ---------------------------------------------------------------------------------------------
// bag reward
// ---------------------------------------------------------------------------------------------
TEST_F(PlayerUiTest, RewardGrowsTheBagUpToTen) {
  struct Case {
    int before;
    int after;
    bool bagUpShown;
  };
  // The limit is 10: going from 8 to 9 leaves the button up, 9 to 10 hides it, and at 10 the
  // reward adds nothing and hides it too.
  for (const Case& c :
       {Case{5, 6, true}, Case{8, 9, true}, Case{9, 10, false}, Case{10, 10, false}}) {
    SCOPED_TRACE(c.before);
    Fresh();
    // Has to come after Fresh(), which installs a new save, and before the HUD starts and reads
    // it.
    GameData::SetBagMaxNum(c.before);
    Build();
    player->itemNum = 3;
    Frame();
    EXPECT_TRUE(ui->BagUp->gameObject()->activeSelf());  // shown at start whatever the size
    ui->BagReward();
    EXPECT_EQ(GameData::BagMaxNum(), c.after);
    EXPECT_EQ(ui->bagNum->text, "3/" + std::to_string(c.after));
    EXPECT_EQ(ui->BagUp->gameObject()->activeSelf(), c.bagUpShown);
  }
}

TEST_F(PlayerUiTest, BagUpButtonGrowsTheBagOncePerVideo) {
  Build();
  ADManager* ads = GameObject::Create("ADManager")->AddComponent<ADManager>();
  ads->ggtype = 0;  // a build without ads grants the reward at once
  Frame();
  ui->BagUp->onClick.Invoke();
  EXPECT_EQ(Btn(), 1);
  EXPECT_EQ(GameData::BagMaxNum(), 6);
  EXPECT_EQ(ui->bagNum->text, "0/6");
  // The first completion used up the pending reward, so a repeat finds nothing to grant and the
  // bag stays at 6. Without that, one video could earn several places.
  ads->onVideoComplete("");  // the host repeats its completion message
  EXPECT_EQ(GameData::BagMaxNum(), 6);
  // Shows that the guard against repeats is lifted by a new request and does not block later
  // rewards.
  ui->BagUp->onClick.Invoke();  // the next video earns the next place
  EXPECT_EQ(GameData::BagMaxNum(), 7);
}

// ---------------------------------------------------------------------------------------------
// countdown
// ---------------------------------------------------------------------------------------------
TEST_F(PlayerUiTest, CountdownShowsItsBoxAndCallsBackAfterSixtySeconds) {
  Build();
  Frame();
  int calls = 0;
  // The callback holds a reference to the local counter, so it must not run after this test has
  // returned.
  ui->StartTimer([&calls] { ++calls; });
  EXPECT_TRUE(timerBox->activeSelf());
  // The extra 0.05 s puts each reading three frames after a tick: at 1.05 s one second is gone and
  // 59 show, at 59.05 s one is left, and at 60.05 s the callback has run and the box is closed.
  Seconds(1.05f);
  EXPECT_EQ(ui->timer->text, "00:59");
  Seconds(58.0f);
  EXPECT_EQ(ui->timer->text, "00:01");
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(timerBox->activeSelf());
  Seconds(1.0f);
  EXPECT_EQ(ui->timer->text, "00:00");
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(timerBox->activeSelf());
  // The countdown must have stopped at zero: a timer still ticking would call back again here.
  Seconds(3.0f);
  EXPECT_EQ(calls, 1);
}

TEST_F(PlayerUiTest, CountdownEndsWithTheHud) {
  Build();
  Frame();
  int calls = 0;
  ui->StartTimer([&calls] { ++calls; });
  Seconds(10.0f);
  // Destroyed 10 s in. The wait that follows reaches 65 s, past the point where the callback would
  // have been due, so a timer that outlived the HUD would be caught.
  engine::Object::Destroy(ui->gameObject());
  Seconds(55.0f);
  EXPECT_EQ(calls, 0);
}

}  // namespace
