// Start-up of the game scene: the scene-load step, the first-frame step and Init, each in its fixed order.

#include <algorithm>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/ValueText.h"
#include "numbers/MyUtils.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/services/Device.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "screens/RewardVideoAdapter.h"
#include "screens/SplashScene.h"
#include "wire/BuiltInBalance.h"
#include "wire/Country.h"

namespace quenvale {

GameManager* GameManager::Instance = nullptr;

GameManager::GameManager() : lastToiletPaperRotation(RestRotation()) {
  userClicksTimes.reserve(64);
}

GameManager::~GameManager() {
  if (Instance == this)
    Instance = nullptr;
}

void GameManager::Awake() {
  Engine& e = engine();
  secureStore = e.GetService<SecureStore>();
  plainStore = e.GetService<PlainStore>();
  shop_.Attach(secureStore);
  haptics_ = e.GetService<IHaptics>();
  if (GameProcess* process = e.GetService<GameProcess>())
    process_ = process;
  traffic_ = gameObject().GetComponent<ServerTraffic>();
  if (traffic_)
    traffic_->Attach(
        process_, [this] { return GetGameStateJson(); }, secureStore);

  // Platform, frame rate, keep awake.
  TheRuntimePlatform = e.platformName();
  e.SetTargetFrameRate(60);
  e.SetKeepAwake(true);

  // The encrypted store before anything reads it.
  if (secureStore && !secureStore->IsInitialized())
    secureStore->Init();

  // The splash scene reached its white end: keep the hand-over seamless.
  if (SplashImage && process_->UntilWhite) {
    if (auto* image = SplashImage->GetComponent<Image>())
      image->color = Color::white;
  }

  // Consent was never completed: start blurred behind the consent dialog.
  if (secureStore && !secureStore->HasKey(keys::Initialized))
    ShowConsentAtFirstStart();
}

void GameManager::ShowConsentAtFirstStart() {
  SetOutlineVisible(false);
  FitConsentContentToPage(0);
  if (GDPRAnimator)
    GDPRAnimator->gameObject().SetActive(true);
  if (BlurImage)
    BlurImage->SetActive(true);
  if (BlurMaterial) {
    BlurMaterial->SetColor(BlurColor);
    BlurMaterial->SetFloat("_Size", 15.0f);
  }
}

void GameManager::Start() {
  // Publish the controller and the screen size.
  Instance = this;
  const glm::vec2 screen = engine().screenSize();
  SCREEN_WIDTH = screen.x;
  SCREEN_HEIGHT = screen.y;

  // Settings.
  if (secureStore) {
    process_->SOUNDS_ENABLED = secureStore->GetInt(keys::SOUNDS_ENABLED, 1) == 1;
    process_->HAPTIC_ENABLED = secureStore->GetInt(keys::HAPTIC_ENABLED, 1) == 1;
  }

  // The roll fits the screen and taps are measured from where it shows.
  FitRollToScreen();

  // Play times and the one-time fixes.
  ApplyOneTimeFixes();

  // A device that completed consent starts its SDKs with the stored answers, then the game.
  if (secureStore && secureStore->HasKey(keys::Initialized)) {
    InitAds(secureStore->GetInt(keys::GDPR_ADS_ACCEPTED, 0) == 1);
    InitAnalytics(secureStore->GetInt(keys::GDPR_ANALYTICS_ACCEPTED, 0) == 1);
    Init();
  } else {
    firstGameStart = true;
  }

  // Back from a partner-event reset.
  CheckPartnerEventReset();
}

void GameManager::FitRollToScreen() {
  const float f = SCREEN_HEIGHT > 0.0f ? (SCREEN_WIDTH / SCREEN_HEIGHT) / 0.5625f : 1.0f;
  if (ToiletPaperTransform) {
    glm::vec3& scale = ToiletPaperTransform->transform.localScale;
    scale *= f;
    if (scale.x > 1.25f)
      scale = glm::vec3(1.25f);
    initialeToiletPaperScale = scale;
  }
  if (TPParticleSystem)
    TPParticleSystem->gameObject().transform.localScale *= f;

  if (ToiletPaperModel && HandBoosterPivotTransform) {
    const glm::vec3 pivot = HandBoosterPivotTransform->WorldPosition();
    ToiletPaperModel->SetWorldPosition({pivot.x, pivot.y, -1.5f});
  }
  if (ToiletPaperModel && MainCamera) {
    const glm::vec3 onScreen = MainCamera->WorldToScreenPoint(ToiletPaperModel->WorldPosition());
    toiletPaperScreenPosition = {onScreen.x, onScreen.y};
  }
}

void GameManager::OnScreenResized() {
  const glm::vec2 screen = engine().screenSize();
  SCREEN_WIDTH = screen.x;
  SCREEN_HEIGHT = screen.y;
  if (ToiletPaperModel && MainCamera) {
    const glm::vec3 onScreen = MainCamera->WorldToScreenPoint(ToiletPaperModel->WorldPosition());
    toiletPaperScreenPosition = {onScreen.x, onScreen.y};
  }
}

void GameManager::ApplyOneTimeFixes() {
  if (!secureStore)
    return;
  SecureStore& store = *secureStore;
  if (!store.HasKey(keys::TIME_RESET_5)) {
    store.Transaction([&store] {
      store.SetInt(keys::Got_First_Server_Response, 0);
      store.SetString(keys::Overall_Playtime_2, "0");
      store.SetInt(keys::TIME_RESET_5, 1);
    });
  }
  gotFirstServerResponse = store.GetInt(keys::Got_First_Server_Response, 0) == 1;
  overallPlayTime = ParseDoubleText(store.GetString(keys::Overall_Playtime, "0"));
  overallPlaytime2 = ParseDoubleText(store.GetString(keys::Overall_Playtime_2, "0"));

  if (!store.HasKey(keys::Name_Convert) && plainStore) {
    plainStore->SetString(keys::PlayerName, store.GetString(keys::PlayerName, "Player"));
    store.SetInt(keys::Name_Convert, 1);
  }
}

void GameManager::Init() {
  SecureStore* store = secureStore;
  // Once per scene: a second run would read the amounts back from the store over the ones played since.
  if (!store || initialized)
    return;
  Engine& e = engine();
  const Device* device = e.GetService<Device>();
  const std::string appVersion = device ? device->AppVersion() : std::string();

  // The server called this version outdated before.
  if (RequireUpdatePopup && !appVersion.empty() &&
      store->GetString(keys::Old_APK_Version, "") == appVersion) {
    RequireUpdatePopup->SetActive(true);
  }

  // Video outcomes reach the game from now on.
  if (TheVideoRewardListener) {
    std::vector<MyVideoRewardListener*>& listeners = TheVideoRewardListener->rewardListeners;
    if (std::find(listeners.begin(), listeners.end(), this) == listeners.end())
      listeners.push_back(this);
  }

  // Amounts.
  totalToiletPaperCount = ReadStoredAmount(keys::TotalPaperCount);
  ShowTotalCount();
  overallToiletPaperCount = ReadStoredAmount(keys::OverallPaperCount);
  goldenPaperChance = static_cast<float>(overallToiletPaperCount.ToString().size() / 3) * 0.01f;

  // Tap cap; a cap of 0 or below would let no tap count, so it means the default.
  CLICKS_PER_SECOND_LOCK = store->GetInt(keys::Clicks_Per_Second_Lock, kDefaultClicksPerSecondLock);
  if (CLICKS_PER_SECOND_LOCK <= 0)
    CLICKS_PER_SECOND_LOCK = kDefaultClicksPerSecondLock;

  // Flag names come from the flag pictures.
  FlagsNamesList.clear();
  for (const SpriteRef& flag : FlagsSprites)
    FlagsNamesList.push_back(flag ? flag->name : std::string());

  // Live rank first use.
  if (overallToiletPaperCount < BigRational(1)) {
    firstLiveRankUse = true;
  } else {
    firstLiveRankSame = store->GetInt(keys::First_Live_Rank_Use, 1) == 1;
    store->SetInt(keys::First_Live_Rank_Use, 0);
  }

  // Identity.
  CreateOrCheckIdentity();

  // Data version.
  MigrateOrRestoreLooks();

  // The stored economy.
  OnGetBalanceUpdate(store->GetString(keys::Balance, BuiltInBalanceText()));

  // Rank and a fresh balance from the server.
  lastPlayerRank = store->GetInt(keys::Last_Player_Rank, -1);
  PostBalanceRequest();

  // First drop.
  boosters_.ScheduleFirstDrop(firstGameStart, e.random());

  // Shop.
  InitShop();

  initialized = true;
}

BigRational GameManager::ReadStoredAmount(const char* key) {
  const std::string text = secureStore->GetString(key, "0");
  try {
    return BigRational::Parse(text);
  } catch (const NumberError&) {
    // Logged once, for whoever looks into the save; the player never sees it. The text may be anything,
    // so the log gets a short, escaped form of it. The next save writes the amount played from the default.
    engine().log().Warn(std::string("stored \"") + key + "\" is not a number (" + utf8::QuotedForLog(text) +
                        "); it counts as 0 for this start");
    return BigRational();
  }
}

void GameManager::CreateOrCheckIdentity() {
  SecureStore& store = *secureStore;
  if (store.HasKey(keys::Initialized)) {
    if (Country::IndexOfCode(store.GetString(keys::Country_Code, "")) < 0) {
      store.SetString(keys::Country_Code, "UNKNOWN");
    }
    return;
  }
  // A first start on a store that already holds an identity (only "Initialized" was lost) keeps it: the
  // server must go on seeing the same player. Only what is missing or invalid is made.
  Engine& e = engine();
  const Device* device = e.GetService<Device>();
  const std::string storedCountry = store.GetString(keys::Country_Code, "");
  const bool keepCountry = Country::IndexOfCode(storedCountry) >= 0;
  const std::string region = Country::GetISOCode(device ? device->RegionCode() : std::string());
  // "Player" is what the one-time name move leaves on a fresh store, not a name of this player.
  const std::string storedName = plainStore ? plainStore->GetString(keys::PlayerName, "") : std::string();
  const bool keepName = !storedName.empty() && storedName != "Player";
  const std::string playerName =
      keepName ? std::string() : "Player " + std::to_string(e.random().Range(1000, 999999));
  const bool keepId = !store.GetString(keys::UniquePlayerID, "").empty();
  const std::string playerId = keepId ? std::string() : e.random().NewGuid();
  // The identity and the consent marker belong together: a crash in between must not leave a device that
  // is "Initialized" without an identifier.
  store.Transaction([&] {
    if (!keepCountry)
      store.SetString(keys::Country_Code, Country::IndexOfCode(region) >= 0 ? region : "UNKNOWN");
    if (!keepId)
      store.SetString(keys::UniquePlayerID, playerId);
    if (plainStore && !keepName)
      plainStore->SetString(keys::PlayerName, playerName);
    store.SetInt(keys::Initialized, 1);
  });
}

void GameManager::MigrateOrRestoreLooks() {
  SecureStore& store = *secureStore;
  if (store.GetInt(keys::Last_Running_Version, 1) < keys::kCurrentDataVersion) {
    store.Transaction([&store] {
      store.SetString(keys::Balance, BuiltInBalanceText());
      store.SetInt(keys::Last_Running_Version, keys::kCurrentDataVersion);
      for (int skin = 0; skin < 3; ++skin)
        store.SetInt(keys::SkinUnlocked(skin), 1);
      store.SetInt(keys::Active_Background_Index, 0);
      store.SetInt(keys::Active_ToiletPaper_Index, 0);
      store.SetInt(keys::Active_BackgroundObjects_Index, 0);
    });
    shop_.ForgetStoredProgress();
    return;
  }
  RestoreLooks();
}

}  // namespace quenvale
