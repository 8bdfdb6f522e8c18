// The desktop's key bindings: every action the player does with a key can be moved to another
// key, and the choice is kept in the save. The game itself reads its own keys (W walks, I is the
// rug, …); the desktop drivers (the window, the scenario runner) pass each key of the keyboard
// through Translate, which hands the game the key of the action bound to it. Arrow keys walk as
// well unless bound to something else; Escape (pause), Tab (the cursor), F10 (graphics quality)
// and F11 (full screen) stay where they are.
//
//   KeyBindings& keys = rt.Service<KeyBindings>();
//   if (down && keys.Capture(pressed)) return;          // a rebinding took the key
//   if (KeyCode k = keys.Translate(pressed, down); k != KeyCode::None) input.KeyEvent(k, down);
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/input.h"
#include "engine/core/runtime.h"

class KeyBindings final : public engine::RuntimeService {
 public:
  struct Action {
    const char* name;     // object and save name ("Forward" is saved as "KeyForward")
    const char* chinese;  // its label, a key of the language table
    engine::KeyCode key;  // the game's own key for it, and the default binding
  };
  static constexpr std::size_t kActions = 12;
  static const std::array<Action, kActions>& Actions();

  KeyBindings() = default;
  explicit KeyBindings(engine::Runtime& /*rt*/) {}

  // The key the player pressed for action `i` (the saved one, or the game's own when none is
  // saved or the saved one is no key that can be bound).
  static engine::KeyCode Bound(std::size_t i);
  // Binds action `i` to `key` and saves it; an action that had `key` takes `i`'s old key, so no
  // two actions share one. False (nothing changes) for a key that can't be bound.
  static bool Bind(std::size_t i, engine::KeyCode key);
  static void ResetAll();
  static bool Bindable(engine::KeyCode key);
  // "W", "Space", "Shift", "Up", "F5"; empty for a key without a name.
  static std::string KeyName(engine::KeyCode key);

  // A key of the keyboard went down or up: the game's key to pass on, or None. A key's release
  // answers as its press did, even when the binding changed in between (no key sticks).
  engine::KeyCode Translate(engine::KeyCode pressed, bool down);

  // Rebinding: the next key pressed becomes action `i`'s (Escape cancels). Capture is called by
  // the drivers with every key pressed, before anything else sees it: true when it took the key.
  void Listen(std::size_t i) {
    listening_ = i;
    ++changes_;
  }
  void StopListening() {
    if (listening_) ++changes_;
    listening_.reset();
  }
  std::optional<std::size_t> listening() const { return listening_; }
  bool Capture(engine::KeyCode pressed);
  // Grows with every change of a binding or of the listening state (labels refresh on it).
  int changes() const { return changes_; }

 private:
  std::optional<std::size_t> listening_;
  std::map<engine::KeyCode, engine::KeyCode> held_;  // pressed key -> the game's key it gave
  std::set<engine::KeyCode> taken_;                  // pressed for a rebinding: its release too
  int changes_ = 0;
};
