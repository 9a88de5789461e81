// Applying a balance text: the shop's prices, the controller's production and drop values, and (for a
// server answer) storing the text and uploading.

#include <exception>
#include <stdexcept>
#include <string>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/storage/SecureStore.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale {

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

    shop_.ApplyPrices(balance);
    if (shopView_)
      shopView_->ShowHandProduction(shop_.ProductionText(1));
    currentHandClickerIncrease = BigRational::Parse(balance.Production[0]);

    boosters_.ApplyBalance(balance);
    boosters_.ScheduleDropsAfterBalance(firstGameStart, engine().random());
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
