// The publisher's buttons for platform pages (see ad_manager.h for the calls they make):
//   VivoScript   the store game-center reward. When it starts, btn1 shows only when today's day
//                of the month differs from the stored "vivo_gamecenter_day" (only the day is
//                compared: a reward taken on the 5th hides btn1 again on the 5th of the next
//                month). clickbtn() shows gamecenterLayer; open() sends the player to the game
//                center, and when the host reports the visit done, both buttons hide, the
//                toast "恭喜获得奖励" shows and today's day is stored.
//   MoreScript   the more-games button: hidden unless the build is domestic, hasMore is set and
//                isApplication is not. clickMore() opens the host's more-games page.
//   YszcScripte  the privacy-policy button: clickMore() opens the host's privacy page.
//
// Listeners are bound in code (scene files can't name them), once, when the component wakes:
// VivoScript's btn1 -> clickbtn and btn2 -> open; MoreScript's and YszcScripte's own Button ->
// clickMore. An object without a Button simply isn't bound.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class VivoScript : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<VivoScript>& f);  // fields as scene files name them
  static constexpr std::string_view kDayKey = "vivo_gamecenter_day";  // 1-31, 0 = never

  // --- settings (scene content) ---
  engine::Ref<engine::GameObject> gamecenterLayer;  // the dialog that leads to the game center
  engine::Ref<engine::GameObject> btn1;             // the reward entry, shown once a day
  engine::Ref<engine::GameObject> btn2;             // the dialog's "go" button

  // Today's day of the month (1-31) from the local clock; tests put their own clock here.
  std::function<std::int32_t()> today = &LocalDayOfMonth;
  static std::int32_t LocalDayOfMonth();

  void clickbtn();
  void open();

 protected:
  void Awake() override;
  void Start() override;
};

class MoreScript : public engine::Behaviour {
 public:
  void clickMore();

 protected:
  void Awake() override;
  void Start() override;
};

class YszcScripte : public engine::Behaviour {
 public:
  void clickMore();

 protected:
  void Awake() override;
};
