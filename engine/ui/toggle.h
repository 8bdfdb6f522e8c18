// Toggle: an on/off switch. A click flips it; onValueChanged fires with the new value whenever
// the value changes, from a click or from code, and never when it stays the same. The check mark
// graphic is shown while on.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<bool> onValueChanged;
  Ref<Graphic> graphic;  // the check mark

  bool isOn() const { return is_on_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  void OnPointerClick(PointerEventData& eventData) override;

  template <class F>
  static void DescribeFields(F& f) {
    f("isOn", &Toggle::is_on_);
    f("graphic", &Toggle::graphic);
  }

 protected:
  void OnEnable() override;
  void Start() override { ShowCheckMark(); }  // the check mark may be set after enabling

 private:
  void Set(bool on, bool notify);
  void ShowCheckMark();

  bool is_on_ = false;
};

}  // namespace engine
