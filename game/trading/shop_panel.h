// ShopPanel: the shovel shop. Its body holds one Item entry per shovel, placed in the scene; the
// panel itself only has the close button.
#pragma once

#include "engine/core/object.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
}

class ShopPanel : public BasePanel {
 public:
  static void Describe(engine::FieldBuilder<ShopPanel>& f);  // fields as scene files name them
  static constexpr float kHideSeconds = 0.1f;

  engine::Ref<engine::Button> CloseBtn;

  // CloseBtn: plays "btn" and hides the shop.
  void OnClose();

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool bound_ = false;
};
