// Immediate-mode labels: components that implement IOnGui have OnGUI() called once a frame in
// the render phase (while active, enabled and started), and there call Gui::Label / Gui::Space to
// append to one vertical list for that frame. The list is rebuilt each frame; the renderer draws
// it after the pass and tests read it after a frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
struct GuiRegistry;
}

// Mix into a component; it takes part from its creation to its destruction.
class IOnGui {
 public:
  IOnGui();
  virtual ~IOnGui();
  IOnGui(const IOnGui&) = delete;
  IOnGui& operator=(const IOnGui&) = delete;

  virtual void OnGUI() = 0;

 private:
  std::weak_ptr<detail::GuiRegistry> registry_;
};

struct GuiItem {
  enum class Kind { Label, Space };
  Kind kind = Kind::Label;
  std::string text;     // a label's text
  int fontSize = 0;     // a label's size in pixels
  float pixels = 0.0f;  // a space's height
};

struct Gui {
  static constexpr int kDefaultFontSize = 14;

  // A label in the current label font size, or in the size given.
  static void Label(std::string_view text);
  static void Label(std::string_view text, int fontSize);
  static void Space(float pixels);
  // The label font size; it stays as set from frame to frame, like a style.
  static int labelFontSize();
  static void SetLabelFontSize(int size);
  // This frame's list, in call order.
  static const std::vector<GuiItem>& items();
};

}  // namespace engine
