/*
 * Builds the death message in code as a small UI tree: a canvas root, a dark red band across the
 * middle of the screen, and two labels inside it. The root survives the scene load that follows
 * the player's fall, and a timed destroy ends it.
 */
#include "game/player/death_notice.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/desktop_host/overlay_ui.h"
#include "platform/language/language_manager.h"

namespace death_notice {

engine::GameObject* Show(const std::string& reason) {
  engine::GameObject* root = engine::GameObject::Create("DeathNotice");
  engine::Object::DontDestroyOnLoad(root);  // it outlives the cell it was shown in
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder = kSortingOrder;
  canvas->matchWidthOrHeight = 0.5f;
  engine::RectTransform::Ensure(root);
  engine::GameObject* band =
      overlay_ui::Panel("Band", root->transform(), engine::Color{0.25f, 0.0f, 0.0f, 0.8f});
  // The band spans the full width, so as a raycast target it would swallow touches meant for the
  // UI beneath.
  band->GetComponent<engine::Image>()->raycastTarget = false;
  overlay_ui::Place(band, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 260}, {0, 0});
  engine::GameObject* heading = engine::GameObject::Create("Heading", band->transform());
  overlay_ui::Place(heading, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 110}, {0, 55});
  overlay_ui::Label(heading->transform(), LanguageManager::Shown(kCaught), 72);
  engine::GameObject* why = engine::GameObject::Create("Reason", band->transform());
  // Offsets are from the band's centre: the heading covers 0 to 110, this line -105 to -15, both
  // within the band's half height of 130.
  overlay_ui::Place(why, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 90}, {0, -60});
  overlay_ui::Label(why->transform(), LanguageManager::Shown(reason), 52);
  // Persisting across loads means no scene change removes the root, so this timer must. The
  // returned pointer dangles after that.
  engine::Object::Destroy(root, kSeconds);
  return root;
}

}  // namespace death_notice
