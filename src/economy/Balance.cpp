// Applying a balance text: the controller's price, production and drop values, the shop's balance texts,
// and (for a server answer) storing the text and uploading.

#include <exception>
#include <stdexcept>
#include <string>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "numbers/MyUtils.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Text.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale {

BigRational GameManager::Per_Level_Costs_Multiplicator;
BigRational GameManager::Double_Tap_Power_Increase;

namespace {

void SetText(Text* text, std::string value) {
  if (text)
    text->SetText(std::move(value));
}

template <class Array>
Text* At(const Array& texts, std::size_t index) {
  return index < texts.size() ? texts[index] : nullptr;
}

}  // namespace

void GameManager::OnGetBalanceUpdate(const std::string& response) {
  if (ApplyBalance(response))
    return;
  // The previous balance stays in force: the stored text, or the built-in one when the store has none or
  // its text is damaged (only something outside the game can damage it).
  const std::string stored =
      secureStore ? secureStore->GetString(keys::Balance, BuiltInBalanceText()) : BuiltInBalanceText();
  if (stored != response && ApplyBalance(stored))
    return;
  if (!ApplyBalance(BuiltInBalanceText()))
    throw std::logic_error("the built-in balance does not apply");
}

bool GameManager::ApplyBalance(const std::string& response) {
  try {
    // Checked before anything is written, so a balance outside its ranges never replaces the one in force.
    const CheckedBalance checked = ReadCheckedBalance(response);
    if (!checked.readable)
      throw std::runtime_error("BalanceResponse is null!");
    if (!checked.record)
      throw std::runtime_error("BalanceResponse rejected: " + checked.reason);
    const BalanceResponse& balance = *checked.record;

    Per_Level_Costs_Multiplicator = BigRational(balance.Cost_increase);
    Double_Tap_Power_Increase = BigRational(balance.Double_tap_power_increase);
    cost_double_tap.assign(balance.Cost_double_tap.size(), BigRational());
    currentHandClickerIncrease = BigRational::Parse(balance.Production[0]);

    percentage_not_in_game = BigRational(balance.Percentage_not_in_game);
    chance_item_drop = balance.Chance_item_drop;
    time_difference_between_bonus_min_in_seconds = balance.Time_difference_between_bonus_min_in_seconds;
    booster_duration_in_seconds = balance.Booster_duration_in_seconds;
    toilet_paper_package_bonus_factor = BigRational(balance.Toilet_paper_package_bonus_factor);
    package_paper_click_factor = BigRational(balance.Package_paper_click_factor);
    toilet_paper_package_bonus_factor_array.assign(balance.Toilet_paper_package_bonus_factor_array.size(),
                                                   BigRational());

    for (std::size_t k = 0; k < cost_double_tap.size(); ++k)
      cost_double_tap[k] = BigRational::Parse(balance.Cost_double_tap[k]);
    for (std::size_t k = 0; k < toilet_paper_package_bonus_factor_array.size(); ++k) {
      toilet_paper_package_bonus_factor_array[k] =
          BigRational(balance.Toilet_paper_package_bonus_factor_array[k]);
    }

    for (std::size_t k = 0; k < ShopPrices.size(); ++k) {
      ShopPrices[k] = BigRational::Parse(balance.Cost[k]);
      ShopCPSs[k] = BigRational::Parse(balance.Production[k]);
      SetText(At(ShopTpsTexts, k), MyUtils::Format(ShopCPSs[k], true, true, true) + "/s");
      SetText(At(ShopCostsTexts, k + 1), MyUtils::Format(ShopPrices[k], true, true, true));
    }
    for (std::size_t k = 0; k < UpgradePrices.size(); ++k) {
      UpgradePrices[k] = BigRational::Parse(balance.SkinsCost[k]);
      SetText(At(ShopSkinsCostsTexts, k), MyUtils::Format(UpgradePrices[k], true, true, true));
    }

    BOOSTER_TIMER_SECONDS = booster_duration_in_seconds;
    ForgetShopPrices();

    Random& random = engine().random();
    nextDropTimer = static_cast<float>((firstGameStart ? 90 : time_difference_between_bonus_min_in_seconds) +
                                       random.Range(0, 10));
    dropSpecialItem = dropSpecialItem ? random.Value() < chance_item_drop : true;
  } catch (const std::exception& error) {
    engine().log().Error(error.what());
    return false;
  }

  // A server answer is kept and followed by an upload; the start-up application only reads the store.
  if (!firstBalanceResponse) {
    if (secureStore)
      secureStore->SetString(keys::Balance, response);
    PostGameStateUpload();
  }
  firstBalanceResponse = false;
  InitShop();
  return true;
}

}  // namespace quenvale
