/*
 * Stores which physical key stands for which action and turns the player's keys into the keys the
 * game reads. An action is known by its index in Actions; Bound reads its key from the save on
 * each call, so no copy of the bindings can go stale. A driver offers each press to Capture first,
 * which finishes a rebinding through Bind, and passes what is left to Translate. held_ and taken_
 * remember presses until their release, so that a binding changed in between doesn't confuse the
 * two.
 */
#include "app/pause/key_bindings.h"

#include <string>

#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"

using engine::KeyCode;

namespace {

// The action's name is part of the save format: renaming an action loses the player's binding for
// it.
std::string SaveKey(std::size_t i) {
  return std::string("Key") + KeyBindings::Actions()[i].name;
}

}  // namespace

const std::array<KeyBindings::Action, KeyBindings::kActions>& KeyBindings::Actions() {
  // The position is the index that Listen, Bound and Bind take. The table needs kActions entries:
  // with fewer, the rest would have a null name, which SaveKey can't use.
  static const std::array<Action, kActions> actions{{
      {"Forward", "前进", KeyCode::W},
      {"Back", "后退", KeyCode::S},
      {"Left", "左移", KeyCode::A},
      {"Right", "右移", KeyCode::D},
      {"Jump", "跳跃", KeyCode::Space},
      {"Sprint", "奔跑", KeyCode::LeftShift},
      {"Dig", "挖掘", KeyCode::H},
      {"Use", "交互", KeyCode::I},
      {"Call", "呼叫狱警", KeyCode::C},
      {"Bag", "扩充背包", KeyCode::B},
      {"Shop", "商店", KeyCode::P},
      {"Rise", "上升", KeyCode::R},
  }};
  return actions;
}

bool KeyBindings::Bindable(KeyCode key) {
  switch (key) {
    case KeyCode::None:
    case KeyCode::Escape:  // pause, and cancels a rebinding
    case KeyCode::Tab:     // frees the cursor
    case KeyCode::F10:     // graphics quality
    case KeyCode::F11:     // full screen
    case KeyCode::Mouse0:
    case KeyCode::Mouse1:
    case KeyCode::Mouse2:
      return false;
    default:
      // A key without a name is refused because its label would be blank. Escape, Tab, F10 and F11
      // have names, so they must be listed above to be kept out.
      return !KeyName(key).empty();
  }
}

std::string KeyBindings::KeyName(KeyCode key) {
  const int k = static_cast<int>(key);
  // Letter codes are the lower-case characters, so 'h' is shown as "H".
  if (k >= 'a' && k <= 'z') return std::string(1, static_cast<char>(k - 'a' + 'A'));
  if (k >= '0' && k <= '9') return std::string(1, static_cast<char>(k));
  // Relies on F1 to F12 being consecutive: F5 is F1 + 4, shown as 4 + 1.
  if (k >= static_cast<int>(KeyCode::F1) && k <= static_cast<int>(KeyCode::F12))
    return "F" + std::to_string(k - static_cast<int>(KeyCode::F1) + 1);
  switch (key) {
    case KeyCode::Space:
      return "Space";
    case KeyCode::Return:
      return "Enter";
    case KeyCode::Tab:
      return "Tab";
    case KeyCode::Escape:
      return "Esc";
    case KeyCode::Backspace:
      return "Backspace";
    case KeyCode::LeftShift:
      return "Shift";
    case KeyCode::RightShift:
      return "Right Shift";
    case KeyCode::LeftControl:
      return "Ctrl";
    case KeyCode::RightControl:
      return "Right Ctrl";
    case KeyCode::UpArrow:
      return "Up";
    case KeyCode::DownArrow:
      return "Down";
    case KeyCode::LeftArrow:
      return "Left";
    case KeyCode::RightArrow:
      return "Right";
    default:
      return "";
  }
}

KeyCode KeyBindings::Bound(std::size_t i) {
  // at() throws for an index outside the table.
  const KeyCode own = Actions().at(i).key;
  const auto saved =
      static_cast<KeyCode>(engine::PlayerPrefs::GetInt(SaveKey(i), static_cast<std::int32_t>(own)));
  return Bindable(saved) ? saved : own;
}

bool KeyBindings::Bind(std::size_t i, KeyCode key) {
  if (i >= kActions || !Bindable(key)) return false;
  const KeyCode old = Bound(i);
  for (std::size_t j = 0; j < kActions; ++j) {
    if (j != i && Bound(j) == key)
      engine::PlayerPrefs::SetInt(SaveKey(j), static_cast<std::int32_t>(old));
  }
  engine::PlayerPrefs::SetInt(SaveKey(i), static_cast<std::int32_t>(key));
  engine::PlayerPrefs::Save();
  engine::Log::Info(std::string("KeyBindings: ") + Actions()[i].name + " on " + KeyName(key));
  return true;
}

// Deleting the saved keys is enough: Bound then falls back to the game's own.
void KeyBindings::ResetAll() {
  for (std::size_t i = 0; i < kActions; ++i)
    engine::PlayerPrefs::DeleteKey(SaveKey(i));
  engine::PlayerPrefs::Save();
}

KeyCode KeyBindings::Translate(KeyCode pressed, bool down) {
  // The game never heard this press, so it must not hear the release.
  if (!down && taken_.erase(pressed) > 0) return KeyCode::None;  // a rebinding had its press
  if (!down) {
    // The release repeats what the press gave. If G gave H and the binding changed while G was
    // down, the game still gets H released.
    if (auto it = held_.find(pressed); it != held_.end()) {
      const KeyCode gave = it->second;
      held_.erase(it);
      return gave;
    }
  }
  KeyCode gives = pressed;
  bool ownOfAMovedAction = false;
  for (std::size_t i = 0; i < kActions; ++i) {
    if (Bound(i) == pressed) {
      gives = Actions()[i].key;
      // Cleared because an earlier action may have set it. With Dig and Use swapped, pressing H
      // first meets Dig, whose own key is H, and then Use, which is bound to H: the result is I.
      ownOfAMovedAction = false;
      break;
    }
    if (Actions()[i].key == pressed) ownOfAMovedAction = true;
  }
  if (ownOfAMovedAction) {
    // The game's key of an action moved elsewhere: unless it is bound to another action itself
    // (checked above), it does nothing now.
    gives = KeyCode::None;
  }
  if (down && gives != KeyCode::None) held_[pressed] = gives;
  return gives;
}

bool KeyBindings::Capture(KeyCode pressed) {
  if (!listening_) return false;
  // Noted before the key is judged, so the release is swallowed too when the key cancels or can't
  // be bound.
  taken_.insert(pressed);
  if (pressed == KeyCode::Escape) {
    StopListening();
    return true;
  }
  if (!Bindable(pressed)) return true;  // still listening: Tab or F11 can't be an action's
  // The index is copied out before listening ends, as the reset empties the optional.
  const std::size_t i = *listening_;
  listening_.reset();
  Bind(i, pressed);
  ++changes_;
  return true;
}
