// Demo: the controller of the ad test scene (content/scenes/adtest.scene.json, opened with
// `burrow --scene adtest`). It has a button for every request the ad manager offers, so each can
// be tried against the host, and counts the rewards of rewarded videos in "gooditme".
//
//   wakes   -> goodnum shows "gooditme"
//   starts  -> menu hides at 2 s and shows again at 4 s (show() also reports "overGame"),
//              the host hears "engterGame", the buttons are bound
//
// Buttons: `menu`'s subtree holds one object with a Button per operation, named exactly like the
// operation ("showInsert", "showVideo", … see Operations()); Start binds each one found (the
// first of that name) and warns about each missing one. Scene files can't name listeners, so
// the names are the binding.
//
// The ad manager is the one the scene places for itself (the test scene is run alone); without
// one every button warns and asks nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class Demo : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<Demo>& f);       // fields as scene files name them
  static constexpr std::string_view kGoodsKey = "gooditme";  // rewards counted, default 0

  // --- settings (scene content) ---
  engine::Ref<engine::Text> goodnum;          // shows the rewards counted
  engine::Ref<engine::Text> btnName;          // not used
  engine::Ref<engine::GameObject> menu;       // the buttons
  engine::Ref<engine::GameObject> nativeImg;  // a Native_Selfad view, shown by showNativeImg
  std::string insertId = "1";                 // the placement id the "showInsertid" button asks for

  // --- operations ---
  void show();  // shows the menu and reports the game over
  void hide();
  void showInsert();
  void showInsertid(const std::string& id);
  void showInsertSize();
  void showInsertVideo();
  void showVideo();  // its reward counts one more "gooditme"
  void showBanner();
  void hideBanner();
  void showNative();
  void hidNative();
  void showNativeImg();
  void nativeImageBtnClicked();
  void onEvent();
  void adaction();
  void haoping();
  void slts();
  void more();
  void yszc();
  void exitgame();
  void enterGameCenter();

  // The buttons' operations, by the button's name.
  using Operation = void (*)(Demo&);
  static const std::vector<std::pair<std::string_view, Operation>>& Operations();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ShowGoods(std::int32_t count);
  void BindButtons();
};
