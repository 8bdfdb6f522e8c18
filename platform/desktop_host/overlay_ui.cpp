/*
 * Builds each overlay widget as a game object out of a few small steps. Panel makes an object with
 * an Image, Label makes a child object and stretches it with Fill, which is Place with fixed
 * arguments, and LabelledButton puts a Label on a Panel and then adds the Button. Nothing is kept
 * between calls; the returned object or component is what the caller goes on with.
 */
#include "platform/desktop_host/overlay_ui.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace overlay_ui {

engine::RectTransform* Place(engine::GameObject* go, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                             engine::Vec2 pivot, engine::Vec2 size, engine::Vec2 position) {
  engine::RectTransform* rt = engine::RectTransform::Ensure(go);
  rt->SetAnchorMin(anchorMin);
  rt->SetAnchorMax(anchorMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

engine::RectTransform* Fill(engine::GameObject* go) {
  // Anchors in opposite corners with no extra size tie the rectangle to its parent: under 800 by
  // 600 it is 800 by 600.
  return Place(go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

engine::GameObject* Panel(const char* name, engine::Transform* parent, const engine::Color& color) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->AddComponent<engine::Image>()->color = color;
  return go;
}

engine::Text* Label(engine::Transform* parent, const std::string& text, int size) {
  engine::GameObject* go = engine::GameObject::Create("Text", parent);
  Fill(go);
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->color = engine::Color::White();
  // The text covers its whole parent, so it must not take pointer hits meant for the panel beneath
  // it.
  t->raycastTarget = false;
  return t;
}

engine::Button* LabelledButton(const char* name, engine::Transform* parent, const std::string& text,
                               const engine::Color& color, int fontSize) {
  engine::GameObject* go = Panel(name, parent, color);
  Label(go->transform(), text, fontSize);
  return go->AddComponent<engine::Button>();
}

}  // namespace overlay_ui
