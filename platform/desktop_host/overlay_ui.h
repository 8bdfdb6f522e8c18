// Widgets for the desktop's own overlays (the simulated ads, the pause menu), built in code:
// a rectangle placed by anchors, a coloured panel, a centred label and a labelled button.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace overlay_ui {

engine::RectTransform* Place(engine::GameObject* go, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                             engine::Vec2 pivot, engine::Vec2 size, engine::Vec2 position);
// Fills its parent.
engine::RectTransform* Fill(engine::GameObject* go);
engine::GameObject* Panel(const char* name, engine::Transform* parent, const engine::Color& color);
// A white label filling `parent`, centred.
engine::Text* Label(engine::Transform* parent, const std::string& text, int size);
// A panel with a label and a Button; placed by the caller.
engine::Button* LabelledButton(const char* name, engine::Transform* parent, const std::string& text,
                               const engine::Color& color, int fontSize);

}  // namespace overlay_ui
