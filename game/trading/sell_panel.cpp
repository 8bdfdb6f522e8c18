#include "game/trading/sell_panel.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_mgr.h"
#include "framework/timers/time_manager.h"
#include "game/dig/hollow_game.h"
#include "game/guard/farmer.h"
#include "game/player/h_player.h"
#include "game_data/game_data.h"
#include "platform/ads/ad_manager.h"
#include "platform/language/language_manager.h"

namespace {

void SetText(const engine::Ref<engine::Text>& t, std::string value) {
  if (t.alive()) t->text = std::move(value);
}

// "谈判几率: 74%", or "Deal Chance: 74%" overseas. Without a language manager (a cell built on
// its own) the word stays as authored.
std::string RateText(std::int32_t rate) {
  const std::string word = LanguageManager::_instance
                               ? LanguageManager::getLanguageText(SellPanel::kRateWord)
                               : std::string(SellPanel::kRateWord);
  return word + ": " + std::to_string(rate) + "%";
}

// Rolls never wrap round: a sum past the int range stays at its top.
std::int32_t AddRolls(std::int32_t rolls, std::int64_t gain) {
  const std::int64_t sum = static_cast<std::int64_t>(rolls) + gain;
  if (sum > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (sum < 0) return 0;
  return static_cast<std::int32_t>(sum);
}

}  // namespace

float SellPanel::RateFor(float price, float min, float max) {
  if (!(min > 0.0f)) return 0.0f;  // no base price: no deal can be weighed
  const float share = (max - price) / min;
  const float rate = std::floor(share * 100.0f);
  if (!(rate > 0.0f)) return 0.0f;  // also NaN
  return rate > 100.0f ? 100.0f : rate;
}

std::string SellPanel::FormatFloat(float value) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  if (res.ec != std::errc{}) return "0";
  return std::string(buf, res.ptr);
}

void SellPanel::Awake() {
  Bind();
}

void SellPanel::Bind() {
  if (bound_) return;
  bound_ = true;
  // The widgets may outlive the panel (they are set in the scene): hold it weakly.
  if (SellBtn.alive()) {
    SellBtn->onClick.AddListener(engine::WhileAlive(this, &SellPanel::OnSell));
  }
  if (CloseBtn.alive()) {
    CloseBtn->onClick.AddListener(engine::WhileAlive(this, &SellPanel::OnClose));
  }
  if (AdjustPrice.alive()) {
    AdjustPrice->onValueChanged.AddListener(engine::WhileAlive(this, &SellPanel::OnPriceChanged));
  }
}

void SellPanel::Start() {
  if (ADManager::_instance) ADManager::_instance->showInsert();
}

// Every opening makes the same offer: the base price, a sure deal.
void SellPanel::OnEnable() {
  HollowGame::Instance()->totalPrice = static_cast<std::int32_t>(kBasePrice);
  minPrice = kBasePrice;
  curPrice = kBasePrice;
  maxPrice = curPrice * 2.0f;

  SetText(minTxt, FormatFloat(minPrice));
  SetText(maxTxt, FormatFloat(maxPrice));
  SetText(priceTxt, FormatFloat(curPrice));

  if (AdjustPrice.alive()) {
    // The range changes report clamped values on the way; the offer is set below regardless.
    resetting_ = true;
    AdjustPrice->SetMinValue(minPrice);
    AdjustPrice->SetMaxValue(maxPrice);
    AdjustPrice->SetValueWithoutNotify(minPrice);
    resetting_ = false;
  }

  curRate = 100.0f;
  SetText(rateTxt, RateText(100));
}

void SellPanel::OnPriceChanged(float value) {
  if (resetting_) return;
  if (dealPending_) return;  // the result stays on show until the panel hides
  curPrice = value;
  SetText(priceTxt, std::to_string(static_cast<std::int64_t>(std::floor(value))));
  curRate = RateFor(curPrice, minPrice, maxPrice);
  SetText(rateTxt, RateText(static_cast<std::int32_t>(curRate)));
}

void SellPanel::OnSell() {
  AudioMgr::Instance()->Play("btn");
  // One bag, one deal: not again before the hand-over, nor for a bag already handed over
  // (the player may have opened the panel again before it emptied).
  if (dealPending_) return;
  if (H_Player* player = HollowGame::Instance()->player.get();
      player != nullptr && player->itemNum <= 0) {
    return;
  }
  // Only the guard waiting at the door buys, once a visit: no payment at any other time.
  Farmer* guard = HollowGame::Instance()->farmer.get();
  if (guard == nullptr || !guard->MakeSale()) return;
  dealPending_ = true;

  const int n = drawDeal ? drawDeal() : engine::Random::Range(1, 100);
  const bool success = static_cast<float>(n) <= curRate;
  const float paid = success ? curPrice : curPrice * kFailedDealShare;
  SetText(priceTxt, LanguageManager::Shown(success ? kSuccessText : kFailureText));
  GameData::SetRoll(AddRolls(GameData::Roll(), static_cast<std::int64_t>(std::floor(paid))));

  TimeManager::Instance()->DelayAction(kResultSeconds,
                                       engine::WhileAlive(this, &SellPanel::HandOver));
}

void SellPanel::HandOver() {
  dealPending_ = false;
  if (gameObject()->activeInHierarchy()) HidePanel(kHideSeconds, {});
  Farmer* farmer = HollowGame::Instance()->farmer.get();
  if (farmer == nullptr) {
    engine::Log::Error("SellPanel: the dig site has no guard to hand the bag to");
    return;
  }
  farmer->GiveRolls();
}

void SellPanel::OnClose() {
  AudioMgr::Instance()->Play("btn");
  HidePanel(kHideSeconds, {});
}

// --- fields ---

void SellPanel::Describe(engine::FieldBuilder<SellPanel>& f) {
  f("SellBtn", &SellPanel::SellBtn);
  f("CloseBtn", &SellPanel::CloseBtn);
  f("minTxt", &SellPanel::minTxt);
  f("maxTxt", &SellPanel::maxTxt);
  f("priceTxt", &SellPanel::priceTxt);
  f("rateTxt", &SellPanel::rateTxt);
  f("AdjustPrice", &SellPanel::AdjustPrice);
  f("minPrice", &SellPanel::minPrice);
  f("curPrice", &SellPanel::curPrice);
  f("maxPrice", &SellPanel::maxPrice);
  f("curRate", &SellPanel::curRate);
}
