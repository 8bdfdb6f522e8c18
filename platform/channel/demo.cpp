// Sections: the button table, lifecycle, operations.
#include "platform/channel/demo.h"

#include "engine/core/application.h"
#include "engine/core/type_registry.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "platform/channel/channel_ads.h"

namespace {

// Looks the manager up on each call instead of keeping it, so a button reaches whichever one is
// live at the press. Null has already been warned about; callers just do nothing.
ADManager* Ads() {
  return ChannelAds("Demo");
}

// The first object named `name` in the subtree of `root` (inactive ones included), depth first.
engine::GameObject* FindInSubtree(engine::Transform* root, std::string_view name) {
  // The root's own name is never tested. A child is tested before its descendants, and its whole
  // subtree before its next sibling: with children A (holding a "more") and "more", the one inside
  // A wins.
  for (int i = 0; i < root->childCount(); ++i) {
    engine::Transform* child = root->GetChild(i);
    if (child->gameObject()->name() == name) return child->gameObject();
    if (engine::GameObject* found = FindInSubtree(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

// --- the button table ---

const std::vector<std::pair<std::string_view, Demo::Operation>>& Demo::Operations() {
  // Built on the first call and shared afterwards. The lambdas capture nothing, which lets them
  // convert to the plain function pointer Operation; whatever an operation needs, such as
  // insertId, is read from the Demo at the time of the press.
  static const std::vector<std::pair<std::string_view, Operation>> table = {
      {"showInsert", [](Demo& d) { d.showInsert(); }},
      {"showInsertid", [](Demo& d) { d.showInsertid(d.insertId); }},
      {"showInsertSize", [](Demo& d) { d.showInsertSize(); }},
      {"showInsertVideo", [](Demo& d) { d.showInsertVideo(); }},
      {"showVideo", [](Demo& d) { d.showVideo(); }},
      {"showBanner", [](Demo& d) { d.showBanner(); }},
      {"hideBanner", [](Demo& d) { d.hideBanner(); }},
      {"showNative", [](Demo& d) { d.showNative(); }},
      {"hidNative", [](Demo& d) { d.hidNative(); }},
      {"showNativeImg", [](Demo& d) { d.showNativeImg(); }},
      {"nativeImageBtnClicked", [](Demo& d) { d.nativeImageBtnClicked(); }},
      {"onEvent", [](Demo& d) { d.onEvent(); }},
      {"adaction", [](Demo& d) { d.adaction(); }},
      {"haoping", [](Demo& d) { d.haoping(); }},
      {"slts", [](Demo& d) { d.slts(); }},
      {"more", [](Demo& d) { d.more(); }},
      {"yszc", [](Demo& d) { d.yszc(); }},
      {"exitgame", [](Demo& d) { d.exitgame(); }},
      {"enterGameCenter", [](Demo& d) { d.enterGameCenter(); }},
  };
  return table;
}

// --- lifecycle ---

void Demo::Awake() {
  // The screen follows the device's rotation on a phone; a desktop window keeps its shape.
  engine::Screen::SetOrientation(engine::ScreenOrientation::AutoRotation);
  // A missing key reads as 0, so the label shows a number before the first reward.
  ShowGoods(engine::PlayerPrefs::GetInt(kGoodsKey, 0));
}

void Demo::Start() {
  // Both delays count from Start, not from each other, so the menu is away for about 2 s.
  Invoke(
      "hide", [this] { hide(); }, 2.0f);
  Invoke(
      "show", [this] { show(); }, 4.0f);
  if (ADManager* ad = Ads()) ad->enterGame();
  BindButtons();
}

// Adds listeners without removing earlier ones, so it must run once per Demo; a second run would
// make one press act twice.
void Demo::BindButtons() {
  if (!menu) {
    engine::Log::Warning("Demo: no menu, no buttons to bind");
    return;
  }
  for (const auto& [name, op] : Operations()) {
    // Inactive objects are searched too, so binding doesn't depend on whether the menu is showing.
    engine::GameObject* go = FindInSubtree(menu->transform(), name);
    auto* button = go != nullptr ? go->GetComponent<engine::Button>() : nullptr;
    if (button == nullptr) {
      engine::Log::Warning("Demo: no button \"" + std::string(name) + "\" under the menu");
      continue;
    }
    // The listener holds a Ref, not a bare pointer, because the button may outlive this Demo; a
    // press after that does nothing. The operation pointer is copied into the listener.
    button->onClick.AddListener([self = engine::Ref<Demo>(this), op = op] {
      if (Demo* d = self.get()) op(*d);
    });
  }
}

void Demo::ShowGoods(std::int32_t count) {
  // The label is optional: without it the count is still kept in the preferences.
  if (goodnum) goodnum->text = std::to_string(count);
}

// --- operations ---

void Demo::show() {
  if (menu) menu->SetActive(true);
  // Reported even when there is no menu to show.
  if (ADManager* ad = Ads()) ad->gameOver();
}

void Demo::hide() {
  if (menu) menu->SetActive(false);
}

void Demo::showInsert() {
  if (ADManager* ad = Ads()) ad->showInsert();
}

void Demo::showInsertid(const std::string& id) {
  if (ADManager* ad = Ads()) ad->showInsertId(id);
}

void Demo::showInsertSize() {
  if (ADManager* ad = Ads()) ad->showInsertCloseSize(50);
}

void Demo::showInsertVideo() {
  if (ADManager* ad = Ads()) ad->showFullScreenVideo();
}

void Demo::showVideo() {
  ADManager* ad = Ads();
  if (ad == nullptr) return;
  // The reward is counted even if the scene is gone when the host answers.
  ad->showVideo(
      [self = engine::Ref<Demo>(this)] {
        engine::Debug::Log("这里写获得奖励的方法");  // put the reward code here
        // The stored count is read when the reward arrives, not when the video is asked for, so
        // rewards add up whatever the label shows: 3 stored becomes 4, and the next one 5. It is
        // saved before the label is touched, since the label may be gone by then.
        const std::int32_t count = engine::PlayerPrefs::GetInt(kGoodsKey, 0) + 1;
        engine::PlayerPrefs::SetInt(kGoodsKey, count);
        engine::PlayerPrefs::Save();
        if (Demo* d = self.get()) d->ShowGoods(count);
      },
      nullptr);
}

void Demo::showBanner() {
  if (ADManager* ad = Ads()) ad->showBanner([] { engine::Debug::Log("=onclose=="); });
}

void Demo::hideBanner() {
  if (ADManager* ad = Ads()) ad->hideBanner();
}

void Demo::showNative() {
  if (ADManager* ad = Ads()) ad->showNative(30, 10, 40);
}

void Demo::hidNative() {
  if (ADManager* ad = Ads()) ad->hideNative();
}

void Demo::showNativeImg() {
  // Makes no request itself; it only activates the view, and warns when the scene names none.
  if (nativeImg) {
    nativeImg->SetActive(true);
  } else {
    engine::Log::Warning("Demo: no nativeImg to show");
  }
}

void Demo::nativeImageBtnClicked() {
  if (ADManager* ad = Ads()) ad->nativeImageBtnClicked();
}

void Demo::onEvent() {
  if (ADManager* ad = Ads()) ad->onEvent("enterGame");
}

void Demo::adaction() {
  if (ADManager* ad = Ads()) ad->sendAdAction("1");
}

void Demo::haoping() {
  if (ADManager* ad = Ads()) ad->haoping();
}

void Demo::slts() {
  if (ADManager* ad = Ads()) ad->showslts(16, "");
}

void Demo::more() {
  if (ADManager* ad = Ads()) ad->more();
}

void Demo::yszc() {
  if (ADManager* ad = Ads()) ad->yizc();
}

void Demo::exitgame() {
  if (ADManager* ad = Ads()) ad->exitGame();
}

void Demo::enterGameCenter() {
  // Captures nothing of this Demo, so the answer may come after the scene is gone. It only logs:
  // unlike showVideo, it leaves the goods count alone.
  if (ADManager* ad = Ads()) ad->enterVivoGameCenter([] { engine::Debug::Log("获得奖励"); });
}

// --- fields ---

void Demo::Describe(engine::FieldBuilder<Demo>& f) {
  // RegisterChannelTypes spells out the same five keys for Demo; a field added to one list belongs
  // in the other as well.
  f("goodnum", &Demo::goodnum);
  f("btnName", &Demo::btnName);
  f("menu", &Demo::menu);
  f("nativeImg", &Demo::nativeImg);
  f("insertId", &Demo::insertId);
}
