/*
 * Fills the global type registry with the UI component types, giving each a text name and, where
 * it has fields to author, a callback that ties field names to member pointers. Some types have
 * their fields listed right here, while others forward to their own DescribeFields, which can
 * reach private members such as the slider's min_. Graphics and controls also name a base type,
 * and every base is registered before the types that name it.
 */
#include "engine/ui/register.h"

#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/wants_pointer.h"

namespace engine {

void RegisterUiTypes() {
  TypeRegistry& r = TypeRegistry::Global();
  r.Register<RectTransform>("RectTransform", [](auto& f) { RectTransform::DescribeFields(f); });
  r.Register<Canvas>("Canvas", [](auto& f) {
    f("sortingOrder", &Canvas::sortingOrder);
    f("uiScaleMode", &Canvas::uiScaleMode);
    f("referenceResolution", &Canvas::referenceResolution);
    f("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    f("constantScaleFactor", &Canvas::constantScaleFactor);
  });
  r.Register<WantsPointer>("WantsPointer");
  r.Register<CanvasGroup>("CanvasGroup", [](auto& f) {
    f("alpha", &CanvasGroup::alpha);
    f("interactable", &CanvasGroup::interactable);
    f("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  });
  // The RawImage and Text lists below leave these three fields out and name "Graphic" as their
  // base instead. That base is given as a string, so it has to match the name registered here.
  r.Register<Graphic>("Graphic", [](auto& f) {
    f("color", &Graphic::color);
    f("raycastTarget", &Graphic::raycastTarget);
    f("material", &Graphic::material);
  });
  r.Register<Image>(
      "Image", [](auto& f) { Image::DescribeFields(f); }, "Graphic");
  r.Register<RawImage>(
      "RawImage",
      [](auto& f) {
        f("texture", &RawImage::texture);
        f("uvRect", &RawImage::uvRect);
      },
      "Graphic");
  r.Register<Font>("Font", [](auto& f) { f("file", &Font::file); });
  r.Register<Text>(
      "Text",
      [](auto& f) {
        f("text", &Text::text);
        f("font", &Text::font);
        f("fontSize", &Text::fontSize);
        f("fontStyle", &Text::fontStyle);
        f("alignment", &Text::alignment);
        f("supportRichText", &Text::supportRichText);
        f("lineSpacing", &Text::lineSpacing);
      },
      "Graphic");
  r.Register<Selectable>("Selectable", [](auto& f) { Selectable::DescribeFields(f); });
  // The empty braces fill the callback's place so that the base name can follow as third argument.
  r.Register<Button>("Button", {}, "Selectable");
  r.Register<Toggle>(
      "Toggle", [](auto& f) { Toggle::DescribeFields(f); }, "Selectable");
  r.Register<Slider>(
      "Slider", [](auto& f) { Slider::DescribeFields(f); }, "Selectable");
}

}  // namespace engine
