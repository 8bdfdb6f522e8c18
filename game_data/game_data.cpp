#include "game_data/game_data.h"

#include "engine/storage/player_prefs.h"

namespace {

using engine::PlayerPrefs;

std::int32_t Read(std::string_view key, std::int32_t def) {
  return PlayerPrefs::GetInt(key, def);
}

// SetInt already commits; Save() retries anything the disk refused earlier. A refusal is logged
// by the store and the value stays in memory, so play goes on either way.
void Write(std::string_view key, std::int32_t value) {
  PlayerPrefs::SetInt(key, value);
  PlayerPrefs::Save();
}

}  // namespace

std::int32_t GameData::Lv() {
  return Read(kLvKey, 1);
}
void GameData::SetLv(std::int32_t value) {
  Write(kLvKey, value);
}

std::int32_t GameData::SoundOn() {
  return Read(kSoundOnKey, 0);
}
void GameData::SetSoundOn(std::int32_t value) {
  Write(kSoundOnKey, value);
}

std::int32_t GameData::MusicOn() {
  return Read(kMusicOnKey, 0);
}
void GameData::SetMusicOn(std::int32_t value) {
  Write(kMusicOnKey, value);
}

std::int32_t GameData::GuideStep() {
  return Read(kGuideStepKey, 0);
}

std::int32_t GameData::Roll() {
  return Read(kRollKey, 0);
}
void GameData::SetRoll(std::int32_t value) {
  Write(kRollKey, value);
}

std::int32_t GameData::BagMaxNum() {
  return Read(kBagMaxNumKey, 5);
}
void GameData::SetBagMaxNum(std::int32_t value) {
  Write(kBagMaxNumKey, value);
}

std::int32_t GameData::ShovelId() {
  return Read(kShovelIdKey, 0);
}
void GameData::SetShovelId(std::int32_t value) {
  Write(kShovelIdKey, value);
}
