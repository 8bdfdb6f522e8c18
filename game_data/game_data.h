// GameData: the player's persisted values, each one integer under a fixed key of the save store
// (PlayerPrefs). Nothing is cached here: every read asks the store, so a value written anywhere
// is seen everywhere at once, and every write is flushed before the setter returns.
#pragma once

#include <cstdint>
#include <string_view>

class GameData {
 public:
  // Keys in the save store; they are the save format, so they never change.
  static constexpr std::string_view kLvKey = "lv";
  static constexpr std::string_view kSoundOnKey = "SoundOn";
  static constexpr std::string_view kMusicOnKey = "MusicOn";
  static constexpr std::string_view kGuideStepKey = "GuideStep";
  static constexpr std::string_view kRollKey = "roll";
  static constexpr std::string_view kBagMaxNumKey = "bagmaxnum";
  static constexpr std::string_view kShovelIdKey = "shovelId";

  // Level number; the scene flow picks the scene to load by it. Starts at 1.
  static std::int32_t Lv();
  static void SetLv(std::int32_t value);

  // Mute flags: 0 (the default) plays the channel, 1 mutes it.
  static std::int32_t SoundOn();
  static void SetSoundOn(std::int32_t value);
  static std::int32_t MusicOn();
  static void SetMusicOn(std::int32_t value);

  // Tutorial progress. Nothing advances it, so it has no setter.
  static std::int32_t GuideStep();

  // Paper rolls owned: the currency.
  static std::int32_t Roll();
  static void SetRoll(std::int32_t value);

  // Bag capacity, 5 to start with; the HUD raises it up to 10.
  static std::int32_t BagMaxNum();
  static void SetBagMaxNum(std::int32_t value);

  // The shovel the hand takes up at scene start and after the dirt pile is flushed away. The
  // shop stores the shovel bought or equipped there, so the choice outlasts both.
  static std::int32_t ShovelId();
  static void SetShovelId(std::int32_t value);

  GameData() = delete;
};
