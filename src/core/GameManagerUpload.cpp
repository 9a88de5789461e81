// The game-state packet the controller uploads: built from the controller's fields and the stores, with
// the integrity code the server checks.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "Config.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "numbers/NumberError.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Device.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "server/PlayerName.h"
#include "wire/Integrity.h"
#include "wire/Records.h"

namespace quenvale {
namespace {

IntegrityConstants BuiltIntegrityConstants() {
  IntegrityConstants c{};
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = config::kIntegrityConstants[i];
  return c;
}

// The stored lifetime total last uploaded; a damaged text puts no floor under the next one.
BigRational StoredFloor(const SecureStore& store) {
  try {
    return BigRational::Parse(store.GetString(keys::OLD, "0"));
  } catch (const NumberError&) {
    return BigRational();
  }
}

}  // namespace

std::string GameManager::GetGameStateJson() {
  Engine& e = engine();
  const Device* device = e.GetService<Device>();
  GameState state;
  // Every write of this packet (the floor, a new identity or name, the save, the play time) reaches the
  // store in one commit, before the packet leaves.
  PlainStore* written = secureStore ? &secureStore->plain() : plainStore;
  std::optional<PlainStore::Batch> batch;
  if (written) {
    RestoreSaveFileIfGone();
    batch.emplace(*written);
  }

  if (secureStore) {
    SecureStore& store = *secureStore;
    state.UniquePlayerID = store.GetString(keys::UniquePlayerID, "");
    if (state.UniquePlayerID.empty()) {
      state.UniquePlayerID = e.random().NewGuid();
      store.SetString(keys::UniquePlayerID, state.UniquePlayerID);
    }
    state.CountryCode = store.GetString(keys::Country_Code, "UNKNOWN");

    // The uploaded lifetime total never falls below the last one uploaded.
    const BigRational lifetime = overallToiletPaperCount.Round();
    state.TotalToiletPaperCount = lifetime.ToString();
    const BigRational floor = StoredFloor(store);
    if (floor > lifetime) {
      state.TotalToiletPaperCount = floor.ToString();
      store.SetString(keys::OverallPaperCount, state.TotalToiletPaperCount);
      overallToiletPaperCount = floor;
    }
    store.SetString(keys::OLD, state.TotalToiletPaperCount);
  } else {
    state.CountryCode = "UNKNOWN";
    state.TotalToiletPaperCount = overallToiletPaperCount.Round().ToString();
  }

  state.LeaderboardToiletPaperCount = e.random().Range(1, 1001);

  std::string name = plainStore ? plainStore->GetString(keys::PlayerName, "Player") : std::string("Player");
  if (!IsUploadablePlayerName(name, e.GetService<IProfanityFilter>())) {
    name = "Player " + std::to_string(e.random().Range(1000, 100000));
    if (plainStore)
      plainStore->SetString(keys::PlayerName, name);
  }
  state.PlayerName = name;

  state.CurrentToiletPaperPerSecond.assign(shop_.Levels().begin(), shop_.Levels().end());
  state.CurrentToiletPaperPerSecond2 =
      (additionalBoostersPerSecond + handClickerCount * currentHandClickerIncrease).ToString();
  state.UniqueDeviceID = device ? device->UniqueDeviceId() : std::string();
  state.TotalPlayTime = overallPlayTime;
  state.TotalPlayTime2 = static_cast<std::int64_t>(std::trunc(overallPlaytime2));
  state.SessionPackageID = ++sessionGameStatePackageID;
  state.IsInLoveWithUs = isUsingEmulator;
  state.VersionCode = device ? device->AppVersion() : std::string();
  state.PlatformName = TheRuntimePlatform;
  state.SmallCockSize = secureStore && secureStore->GetInt(keys::UsingAutoClicker, 0) == 1;
  state.AutoClickerPopupCounter = secureStore ? secureStore->GetInt(keys::Anti_Cheat_Popup_Count, 0) : 0;
  state.UserClicksLimited = userClicksLimited;
  state.StellixEventCounter = secureStore ? secureStore->GetInt(keys::Last_Stellix_Event_Counter, -1) : -1;

  SaveGameState();
  if (CheckOfflineEarnings)
    AddIngameTime();
  if (batch)
    AfterSave(batch->Commit());

  GameStatePacket packet;
  packet.AuthorizationCode = AuthorizationCodeOf(state, BuiltIntegrityConstants());
  packet.TheGameState = std::move(state);

  // Every upload refreshes the video signs with the ad SDK's current availability.
  IAds* ads = e.GetService<IAds>();
  OnAvailabilityChanged(ads && ads->IsRewardedVideoAvailable());
  return WriteGameStatePacket(packet);
}

}  // namespace quenvale
