// SellPanel: the haggle with the guard over the bag's contents. Every opening offers the base
// price of 120 rolls at a sure deal; the slider raises the asking price up to twice that, and the
// chance of the guard agreeing falls with it (0 % at the top). A refused deal still pays 80 %.
//
// One deal per visit: from the press of SellBtn until the guard has been handed the bag
// (1.5 s later, with the panel hiding), further presses do nothing, also on a panel closed and
// opened again in between, so one bag is never paid twice. And only the guard's own sale of a
// visit pays (Farmer::MakeSale): not before his passed arrival check, not after that sale.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/object.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine

class SellPanel : public BasePanel {
 public:
  static void Describe(engine::FieldBuilder<SellPanel>& f);  // fields as scene files name them
  static constexpr float kBasePrice = 120.0f;
  static constexpr float kFailedDealShare = 0.8f;
  static constexpr float kResultSeconds = 1.5f;  // the result shows this long before the hide
  static constexpr float kHideSeconds = 0.1f;
  // The chance reads "<word>: N%", the word in the market's language.
  static constexpr const char* kRateWord = "谈判几率";
  static constexpr const char* kSuccessText = "<color=#00ff00ff>成功</color>";
  static constexpr const char* kFailureText = "<color=#ff0000ff>失败</color>";

  engine::Ref<engine::Button> SellBtn;      // close the deal at the chosen price
  engine::Ref<engine::Button> CloseBtn;     // leave without selling
  engine::Ref<engine::Text> minTxt;         // lowest price
  engine::Ref<engine::Text> maxTxt;         // highest price
  engine::Ref<engine::Text> priceTxt;       // chosen price; after a deal, the result
  engine::Ref<engine::Text> rateTxt;        // "谈判几率: 100%"
  engine::Ref<engine::Slider> AdjustPrice;  // price chooser, minPrice..maxPrice

  float minPrice = kBasePrice;
  float curPrice = kBasePrice;
  float maxPrice = kBasePrice * 2.0f;
  float curRate = 100.0f;  // chance of success in whole percent, 0..100

  // Slider handler: the asking price and the chance that goes with it.
  void OnPriceChanged(float value);
  // SellBtn: draws the deal, pays the rolls (saved at once) and hands the bag over 1.5 s later.
  void OnSell();
  // CloseBtn: hides the panel; nothing is sold and the guard keeps waiting.
  void OnClose();

  // The draw of a deal, 1..99; the deal succeeds when it is at most curRate. Defaults to the
  // engine's random range; tests put a fixed draw here.
  std::function<int()> drawDeal;

  // True from a press of SellBtn until the bag has been handed to the guard.
  bool dealPending() const { return dealPending_; }

  // Chance in whole percent for an asking price: floor((max - price) / min * 100) in single
  // precision, clamped to 0..100.
  static float RateFor(float price, float min, float max);
  // Plain decimal form of a float ("120", "150.5").
  static std::string FormatFloat(float value);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;

 private:
  void Bind();
  void HandOver();

  bool bound_ = false;
  bool dealPending_ = false;
  bool resetting_ = false;  // OnEnable is setting the slider's range
};
