/*
 * Holds the scene's UI references and places a UI element over a world object by going from world
 * to screen and from there onto the canvas plane.
 */
#include "framework/scene/ui_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

void UiManager::OnInstanceAwake() {
}

void UiManager::SetUiPos(engine::Transform* traget, engine::Transform* Ui, float offset) {
  engine::Camera* camera = engine::Camera::main();
  engine::Canvas* canvas = MainCanvas.get();
  if (traget == nullptr || Ui == nullptr || camera == nullptr || canvas == nullptr) return;
  const auto* rect = canvas->GetComponent<engine::RectTransform>();
  if (rect == nullptr) return;
  const engine::Vec3 screen = camera->WorldToScreenPoint(traget->position());
  engine::Vec3 world{0.0f};
  // Only x and y are passed on: the depth comes from where the camera's ray through that pixel
  // meets the canvas rectangle.
  if (engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
          rect, engine::Vec2{screen.x, screen.y}, camera, world)) {
    // The offset follows world z even if the canvas is tilted: a hit at z 5 with offset -0.5 puts
    // Ui at z 4.5.
    Ui->SetPosition(world + engine::Vec3{0.0f, 0.0f, offset});
  }
}

// --- fields ---

void UiManager::Describe(engine::FieldBuilder<UiManager>& f) {
  f("MainCanvas", &UiManager::MainCanvas);
  f("mainPanel", &UiManager::mainPanel);
  f("settingPanel", &UiManager::settingPanel);
}
