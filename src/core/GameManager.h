#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "numbers/BigRational.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"
#include "platform/services/Services.h"
#include "screens/MyVideoRewardListener.h"

namespace quenvale {

class Animator;
class AudioSource;
class Camera;
class GameObject;
class Image;
class InputField;
class Material;
class ParticleEmitter;
class PlainStore;
class ScrollView;
class SecureStore;

class Text;
class Device;
class IncreaseScoreTextPool;
class PopOutEffectPool;
class ToiletPaper;
class ToiletPaperPool;
class RewardVideoAdapter;
class HandBooster;
class Leaderboard;
class X3Drop;
struct ReadSave;
struct SaveReading;

// The one controller of the game scene. It holds the game state and runs start-up, the frame loop, tapping,
// saving and the screens; its operations live in files by concern (startup, frame loop, tapping, saved
// state, routing, settings, consent), all on this one class so the scene can wire every button to it.
class GameManager : public ComponentBase<GameManager>, public MyVideoRewardListener {
 public:
  GameManager();
  ~GameManager() override;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // --- class-wide values -----------------------------------------------------------------------------------
  // The one place where the rest of the game reads the running game: the controller of the game scene
  // (null while none runs), the screen that taps are measured against (pixels), and the player's sound and
  // vibration settings. The controller sets them; effects, screens, the scene builders and the front end
  // only read them.
  static GameManager* Instance;
  static float SCREEN_WIDTH;
  static float SCREEN_HEIGHT;
  static bool SOUNDS_ENABLED;
  static bool HAPTIC_ENABLED;

  static constexpr float PAPER_PER_SECOND_UPDATE_INTERVALL = 0.5f;
  static constexpr float SHOP_UPDATE_INTERVALL = 0.33f;
  static constexpr float SERVER_POST_INTERVALL = 5.0f;
  static constexpr double PLAY_TIME_FRAME_CAP = 0.16;
  static constexpr int kDefaultClicksPerSecondLock = 60;

  // The one vibration call: nothing when vibration is off or the device has no haptics.
  static void DoHaptic(HapticType type);

  // --- engine callbacks ------------------------------------------------------------------------------------
  void Awake() override;   // the scene-load step
  void Start() override;   // the first-frame step
  void Update() override;  // the frame loop
  void OnApplicationPause(bool paused) override;
  // The window changed size: taps are measured against the new screen and where the roll now shows.
  void OnScreenResized();

  // --- start-up, frame loop, saved state -------------------------------------------------------------------
  void Init();
  void AddIngameTime();
  void UpdateBlurEffect();
  void SaveGameState();

  // --- tapping ---------------------------------------------------------------------------------------------
  void HandleInput();
  void OnPointerDown();
  void OnPointerUp();
  void OnToiletPaperCollected(bool updateText);
  // Writes totalToiletPaperCount into the counter, which keeps it on one line in its box.
  void ShowTotalCount();
  void UpdateBubbleEffect();

  // --- buttons and screens ---------------------------------------------------------------------------------
  void OnButtonPressed(const std::string& name);
  void OnSettingsButtonPressed(const std::string& name);
  void OnUpdateNowButtonPressed();
  void OnPlayerNameChanged();
  void InitAds(bool accepted);
  void InitAnalytics(bool accepted);
  // Shows or hides the outline drawn around the roll (hidden while a screen or popup covers it).
  void SetOutlineVisible(bool visible);
  // The leaderboard component on TheLeaderboard, or null.
  Leaderboard* LeaderboardScreen() const;
  // Build index of the start-up scene, which the partner-event reset loads in place of this one.
  static constexpr int STARTUP_SCENE_BUILD_INDEX = 0;

  // --- rewarded videos -------------------------------------------------------------------------------------
  // One analytics business event per video the player chose to watch.
  void SendAdEvent(const std::string& id);
  // Colours the four video signs: available, or greyed out.
  void OnAvailabilityChanged(bool available) override;
  // The second of the closed and rewarded events (argument true) applies the reward; either clears the guard.
  void OnVideoAdRewarded(bool adClosed) override;
  void OnVideoClosed(bool rewarded) override;
  void OnVideoAdFailed() override;
  // The delayed halves of the doubled offline earnings and of the bonus drop's reward.
  void ClaimX2Invoke();
  void Booster3RewardInvoke();
  // Seconds between the second video event and the delayed claim or bonus-drop credit.
  float RewardDelaySeconds() const;

  // --- the save as a text that travels (settings screen) ---------------------------------------------------
  // Saves the running state, then writes the whole save as one text to file (empty: a new dated file in
  // the data folder) and to the clipboard, and says where on the settings screen. The file written, or
  // nothing when it could not be written.
  std::optional<std::filesystem::path> ExportSave(const std::filesystem::path& file = {});
  // Reads the clipboard's text as a save (see OfferSaveImport).
  void ImportSaveFromClipboard();
  // A save text that reads opens the import popup with what it would restore; any other text shows why
  // it was refused. Nothing is replaced before ConfirmSaveImport. True when the popup opened.
  bool OfferSaveImport(std::string_view text);
  // A save file handed to the game (dropped onto the desktop window), offered as its text is. A refused
  // file says why on the settings screen, which opens for it when no other screen is up.
  bool ImportSaveFromFile(const std::filesystem::path& file);
  // Keeps the current save as a dated copy beside the store, replaces every key with the offered save in
  // one transaction and loads the game scene again, so that everything is read afresh.
  void ConfirmSaveImport();
  void CancelSaveImport();

  // --- server traffic --------------------------------------------------------------------------------------
  // The server's base URL: every request goes to it followed directly by the request type. A front end
  // may point the game at another server before the game scene starts.
  static std::string SERVER_IP;
  // Retries still allowed, shared by every request of every kind: a success sets it to 1.
  static int Retry_Count;
  static constexpr const char* UPLOAD_SAVE = "uploadsave";
  static constexpr const char* GET_LEADERBOARD = "getleaderboard";
  static constexpr const char* GET_BALANCE = "getbalance";
  static constexpr float REQUEST_TIMEOUT_SECONDS = 4.0f;
  // Takes the answer body of a successful exchange, whatever it holds.
  using AnswerHandler = std::function<void(const std::string&)>;

  // Starts one request as a task of this controller and returns at once; the handler (may be empty) is
  // called in a later frame, and never once the controller is gone.
  void StartPostRequest(std::string requestType, std::string body, AnswerHandler handler);
  // The same request as a task that has not started yet.
  Task PostRequest(std::string requestType, std::string body, AnswerHandler handler);
  // Builds the next game-state packet (with its side effects on the stores) and gives its JSON text.
  std::string GetGameStateJson();
  void OnGameStateResponse(const std::string& response);
  // Starts the live rank's background sizing in place of a running one.
  void UpdateLiveRankBackgroundSize();
  // Grows the live rank's background toward the width of the rank text over 30 frames.
  Task LiveRankBackgroundSizeTask();

  // --- economy and server ----------------------------------------------------------------------------------
  void OnGetBalanceUpdate(const std::string& response);
  void InitShop();
  // Forgets every shop row's price and texts, made for the balance in force: the next rebuild reprices
  // every row. Called when a new balance applies.
  void ForgetShopPrices();
  // Bound to every shop row: items pass their index (0 to 40), skins 10000 + their index.
  void OnShopButtonPressed(int itemIndex);
  void AddBoosterHand();
  // The current price of shop item 0 to 40 at a level.
  BigRational ItemPrice(int item, int level) const;
  // Rebuilds the shop once, 0.15 s after it starts.
  Task InitShopThread();
  // Cross-fades the background to the chosen colour, in 50 steps of 0.022 s.
  Task CheckBackgroundChange();
  void UpdateBoosters();
  void UpdateHandBoosterAnimation();
  // Redraws the booster button from the booster state: the countdown and the "x2"/"x3" badge while a
  // booster runs, the video sign and "x2" otherwise.
  void InitBoosterButton();
  // A booster kept in the store ("Ad_Timer", "Ad_Multiplicator") takes effect again after secondsAway of
  // closed time: the multiplier (at most 3) and its remaining time. Returns the seconds of secondsAway
  // that ran under the booster.
  float RestoreStoredBooster(float secondsAway);
  // The bonus amount a drop event would give now (no booster multiplier in it).
  BigRational SnackDropAmount() const;
  // The x3 drop (x3) or the bonus-amount drop starts to fall from the top, as a drop event lets it.
  void LetDropFall(bool x3);

  // The roll's rotation when nothing taps it.
  static glm::quat RestRotation();

  // True while one of the screens that block taps and tint the blur is open.
  bool IsBlurScreenOpen() const;
  bool IsTapBlockingScreenOpen() const;
  // The colour of a floating text of paper gained now: that of the running earnings multiplier (x3 or
  // more, x2 or more), else opaque white.
  Color RewardTextColor() const;

  // =========================================================================================================
  // State, grouped by the subsystem that owns it, in the order the frame runs them. Field names follow the
  // game's design documents so the code can be read against them.

  // --- life cycle (start-up, pause and resume) -------------------------------------------------------------
  bool initialized = false;
  bool firstGameStart = false;
  std::string TheRuntimePlatform;
  bool applicationPaused = false;
  bool pausedThroughAdVideo = false;
  bool pausedThroughGDPR = false;
  double timeSinceAppFocus = 0.0;

  // --- saved amounts and play time -------------------------------------------------------------------------
  BigRational totalToiletPaperCount;
  BigRational overallToiletPaperCount;
  double overallPlayTime = 0.0;
  double overallPlaytime2 = 0.0;

  // --- server traffic: the periodic post and what the answers told -----------------------------------------
  float gameStateUpdateTimer = 0.0f;
  bool CheckOfflineEarnings = true;
  bool firstBalanceResponse = true;
  bool gotFirstServerResponse = false;
  BigRational timeSinceLastGameStateResponse;
  float liveRankSameTimer = 30.0f;
  int lastPlayerRank = -1;
  bool firstLiveRankUse = false;
  bool firstLiveRankSame = false;
  // Requests posted this run, by kind: what an operator's traffic log (and the headless dump) shows.
  int balanceRequestsPosted = 0;
  int gameStateUploadsPosted = 0;
  // Uploads the server refused because they did not present this identity's key.
  int gameStateUploadsRefused = 0;
  // Requests started and not yet answered or given up (retries included).
  int requestsInFlight = 0;
  int sessionGameStatePackageID = 0;
  bool isUsingEmulator = false;
  // The tap-rate guard's verdict; no guard of this build limits taps.
  bool userClicksLimited = false;
  TaskHandle liveRankBackgroundTask;
  // The offline earnings offered by the last answer after a return, a whole number.
  BigRational offlineEarnings;

  // --- tapping ---------------------------------------------------------------------------------------------
  int pointerDownCount = 0;
  std::vector<float> userClicksTimes;
  float clicksPerSecondLockTimer = 0.0f;
  int clicksPerSecondLockCount = 0;
  int CLICKS_PER_SECOND_LOCK = kDefaultClicksPerSecondLock;
  BigRational paperPerPlayerClick{1};
  // The amount that floats up from every counted tap: the paper per tap with the booster multiplier, in the
  // display format; the shop keeps it in step with the tap power.
  std::string increaseTextString = "1";
  float lastHapticTimer = 0.0f;
  // The share of background rolls released golden, and their tint (set by the scene; a golden roll is
  // only coloured).
  float goldenPaperChance = 0.0f;
  Color GoldenTPColor = Color::white;

  // --- economy: the applied balance ------------------------------------------------------------------------
  // Values before any balance: start-up applies the stored one before anything reads them.
  static BigRational Per_Level_Costs_Multiplicator;
  static BigRational Double_Tap_Power_Increase;
  std::vector<BigRational> cost_double_tap{BigRational(0), BigRational(2000)};
  std::array<BigRational, 40> ShopPrices;
  std::array<BigRational, 40> ShopCPSs;
  std::array<BigRational, 11> UpgradePrices;
  BigRational percentage_not_in_game{1};
  int booster_duration_in_seconds = 300;
  int BOOSTER_TIMER_SECONDS = 300;
  BigRational toilet_paper_package_bonus_factor{1};
  std::vector<BigRational> toilet_paper_package_bonus_factor_array;
  float chance_item_drop = 0.8f;
  BigRational package_paper_click_factor{100};

  // --- economy: production, helper hands, boosters and drops -----------------------------------------------
  BigRational boosterPaperRollsToAdd;
  BigRational additionalBoostersPerSecond;
  BigRational handClickerCount;
  BigRational currentHandClickerIncrease{1};
  BigRational adMultiplicator{1};
  float adTimer = 0.0f;
  static constexpr float BOOSTER_TIMER_UPDATE_INTERVALL = 0.15f;
  float boosterAdIntervallTimer = 1.0f;
  // Hand objects exist for at most this many hands; the count grows on without them.
  static constexpr int MAX_HAND_OBJECTS = 432;
  std::vector<HandBooster*> handBoosters;
  std::vector<bool> alreadyClickedAnimators;
  float handClickerTimer = 0.0f;
  float lastHandBoosterSpawnAngle = 0.0f;
  int lastHandBoosterLayer = 1;
  float lastHandClickerBubbleForceTime = 0.0f;
  // Hand taps so far this run (every hand, every cycle).
  long long handTaps = 0;
  // The colours of the x2 ([0]) and x3 ([1]) earnings multiplier, also those of the texts of gains made
  // under it.
  std::array<Color, 2> BoosterMultiplicatorColors{Color::white, Color::white};
  float nextDropTimer = 0.0f;
  int time_difference_between_bonus_min_in_seconds = 60;
  bool dropSpecialItem = true;
  glm::vec3 snackDropStoredPosition{0.0f};
  // Drop events so far this run, and how many of them let a drop fall (x3 and bonus-amount).
  int dropEvents = 0;
  int x3DropsShown = 0;
  int snackDropsShown = 0;

  // --- the per-second figure -------------------------------------------------------------------------------
  BigRational playerPaperPerSecond;
  BigRational currentPaperPerSecond;
  BigRational lastFramePaperPerSecond;
  float paperPerSecondIntervallTimer = 0.0f;
  float lastTimeCalled = 1.0f;
  bool paperPerSecondAbove100000 = false;

  // --- shop ------------------------------------------------------------------------------------------------
  static constexpr int SHOP_ITEM_COUNT = 41;
  static constexpr int SHOP_SKIN_COUNT = 14;
  float shopUpdateIntervallTimer = 0.0f;
  bool currentShopUpgradesActive = true;
  std::array<int, SHOP_ITEM_COUNT> shopLevels{};
  int lastItemBuyed = -1;
  int lastUpgradeBuyed = -1;
  BigRational nextNeededPapersForBuySomething;
  std::array<BigRational, SHOP_ITEM_COUNT> neededPapersForBuyItems;
  std::array<bool, SHOP_ITEM_COUNT> alreadyCheckedBuyItems{};
  std::array<BigRational, 11> neededPapersForBuySkins;
  std::array<bool, 11> alreadyCheckedBuySkins{};
  int currentActiveColorIndex = 0;
  int nextActiveColorIndex = 0;
  int backgroundObjectsTextureIndex = 0;
  // Purchases and selections that went through, and presses that changed nothing.
  int shopPurchases = 0;
  int shopRefusals = 0;

  // --- the roll: tilt, squash and wobble -------------------------------------------------------------------
  glm::vec3 initialeToiletPaperScale{1.0f};
  glm::quat lastToiletPaperRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec2 toiletPaperScreenPosition{0.0f};
  bool bubbleEffectActive = false;
  int bubbleEffectCounter = 0;
  int bubbleEffectStepCounter = 0;
  bool handClickerBubble = false;
  bool releaseHandClickerBubble = false;
  bool handClickerPositionCalculated = false;
  glm::vec3 handClickerPosition{0.0f};
  float lastHandClickerBubbleTime = 0.0f;

  // --- screens: the press guard, the blur, consent ---------------------------------------------------------
  bool buttonPressed = false;
  int gdprStep = 0;
  float blurLerpTimer = 1.0f;
  // Both pages answered: the popup is hidden or hiding and takes no more presses until it is reopened.
  bool ConsentAnswered() const { return gdprStep >= 2; }

  // --- rewarded videos -------------------------------------------------------------------------------------
  // Which booster button started the last booster video: 1 x2 booster, 2 x3 drop, 3 bonus drop.
  std::uint8_t lastVideoAdButtonTypeIndex = 0;
  bool offlineEarningsClaimX2Pressed = false;
  bool rewardClaimX2 = false;
  bool booster3Reward = false;
  // Wall-clock milliseconds since the Unix epoch at the last video start.
  std::int64_t timeAtRewardedVideoStarted = 0;
  RewardVideoAdapter* TheVideoRewardListener = nullptr;
  Image* ClaimX2ButtonImage = nullptr;
  // [0] greyed out, [1] the claim-x2 button when a video is available.
  std::array<Color, 2> AdButtonColors{Color::white, Color::white};

  // --- scene references (set by the scene builder) ---------------------------------------------------------
  GameObject* ToiletPaperModel = nullptr;      // tilts toward the finger
  GameObject* ToiletPaperTransform = nullptr;  // squashes and wobbles
  std::shared_ptr<Material> ToiletPaperMaterial;
  ParticleEmitter* TPParticleSystem = nullptr;
  Camera* MainCamera = nullptr;
  GameObject* HandBoosterPivotTransform = nullptr;
  Text* TextTotalToiletPaperCounter = nullptr;
  Text* TextToiletPaperPerSecond = nullptr;
  Text* BoosterTimerText = nullptr;
  // The booster button: its video sign, the idle "x2" label and the label of a running booster.
  Image* BoosterAdImage = nullptr;
  Text* BoosterMultiplicatorText = nullptr;
  Text* BoosterFinalMultiplicatorText = nullptr;
  // Copied for every helper hand, as a child of HandBoosterPivotTransform (whose plane is laid out in
  // canvas units around the roll).
  GameObject* HandBoosterTemplate = nullptr;
  X3Drop* TheX3Drop = nullptr;
  X3Drop* TheSnackDrop = nullptr;
  Text* NoticeText = nullptr;         // the one-line start-up notice, shown by the scene when there is one
  Animator* FlashAnimator = nullptr;  // the yellow flash on every counted tap
  GameObject* TheShop = nullptr;
  GameObject* Settings = nullptr;
  GameObject* TheLeaderboard = nullptr;
  GameObject* OfflineEarning = nullptr;
  Text* CollectedText = nullptr;  // the offline-earnings popup's amount
  GameObject* RequireUpdatePopup = nullptr;
  // The live rank under the counter: its text, the box behind it, the holder of the three arrows (better,
  // worse, unchanged), the arrows' animator ("State") and the whole widget's ("Visible").
  Text* LiveRankText = nullptr;
  GameObject* LiveRankRectTransform = nullptr;
  GameObject* LiveRankBackgroundRectTransform = nullptr;
  GameObject* LiveRankArrowTransform = nullptr;
  Animator* LiveRankArrowAnimator = nullptr;
  Animator* LiveRankAnimator = nullptr;
  GameObject* HoldButtonPopup = nullptr;  // the hold-a-button cheat popup; no cheat guard shows it
  GameObject* SplashImage = nullptr;
  std::shared_ptr<Material> BlurMaterial;
  Color BlurColor = Color::white;
  GameObject* BlurImage = nullptr;
  GameObject* TheOutline = nullptr;
  // The pools of the effects of taps and rewards; with one missing its effect is left out.
  PopOutEffectPool* ThePopoutEffectPool = nullptr;
  IncreaseScoreTextPool* TheIncreaseScoretextPool = nullptr;
  ToiletPaperPool* TheToiletPaperPoolBackground = nullptr;

  // The shop panel: tabs, the two lists, and per row the pictures and texts the rebuild writes.
  Image* UpgradesButtonImage = nullptr;
  Image* SkinsButtonImage = nullptr;
  std::array<Color, 2> ButtonColors{Color::white, Color::white};  // [0] inactive tab, [1] active tab
  std::array<ScrollView*, 2> ScrollRects{nullptr, nullptr};
  std::vector<Image*> ShopItemBackgrounds;       // 3 per item row; the first one's third child: highlight
  std::vector<Text*> ShopLevelTexts;             // 41
  std::vector<Text*> ShopCostsTexts;             // 41
  std::vector<Text*> ShopTpsTexts;               // 40, row i at i - 1
  std::vector<Text*> ShopNamesTexts;             // 39, row i at i - 2
  std::vector<Image*> ShopIcons;                 // 39
  std::vector<Image*> ShopUnknownImages;         // 39
  std::vector<Image*> ShopSkinsItemBackgrounds;  // 3 per skin row
  std::vector<Text*> ShopSkinsCostsTexts;        // 11, skin j at j - 3
  std::vector<Text*> ShopSkinsNamesTexts;        // 11
  std::vector<Image*> SkinArrowOrLockImages;     // 11
  std::vector<Image*> ShopSkinsIcons;            // 11
  std::vector<Image*> ShopSkinsUnknownImages;    // 11; null for rows that have none
  std::array<SpriteRef, 2> ArrowOrLockSprites;   // [0] arrow, [1] lock
  Color SkinShopArrowGreen = Color::white;
  // [0] dim background, [1] dim frame, [2] available background, [3] available frame, [4] selected
  // background, [5] selected frame.
  std::array<Color, 6> ShopItemsColors{Color::white, Color::white, Color::white,
                                       Color::white, Color::white, Color::white};
  GameObject* ShopAttention = nullptr;
  std::array<Image*, 2> BackgroundImages{nullptr, nullptr};  // [1] starts in front
  std::vector<SpriteRef> BackgroundColorSprites;             // 9
  std::array<SpriteRef, 3> ToiletPaperTextures;
  std::string PurchaseClip;
  AudioSource* MyAudioSource = nullptr;
  ParticleEmitter* PurchaseConfetti = nullptr;
  Animator* ToiletPaperPerSecondAnimator = nullptr;

  // Settings screen and consent popup.
  Image* SoundImage = nullptr;
  Image* HapticImage = nullptr;
  Image* FlagImage = nullptr;
  Text* FlagNameText = nullptr;  // the shown flag's country, under the picture
  std::array<SpriteRef, 2> SettingsButtonSprites;
  std::vector<SpriteRef> FlagsSprites;
  std::vector<std::string> FlagsNamesList;
  InputField* NameInputField = nullptr;
  Animator* GDPRAnimator = nullptr;
  GameObject* GDPRBackground = nullptr;
  GameObject* GDPRExitButton = nullptr;
  GameObject* GDPRContentRectTransform = nullptr;
  ScrollView* GDPRScrollRect = nullptr;
  std::array<GameObject*, 2> GDPRTexts{nullptr, nullptr};
  GameObject* OrderOfNumberPopup = nullptr;
  Text* SaveTransferMessage = nullptr;  // the line under the export and import buttons
  GameObject* ImportPopup = nullptr;
  Text* ImportPreviewText = nullptr;
  GameObject* CreditsPopup = nullptr;  // opened from the settings screen, over it

  // --- the save as a text that travels --------------------------------------------------------------------
  std::shared_ptr<const ReadSave> pendingImport;  // offered, not yet confirmed
  bool guardBeforeImport = false;                 // the press guard as it was when the popup opened
  std::filesystem::path lastExportFile;
  std::filesystem::path lastSaveCopy;  // the copy the last import kept of the save it replaced

  // Services found in the engine at scene load (any may be missing in a test).
  SecureStore* secureStore = nullptr;
  PlainStore* plainStore = nullptr;

 private:
  // Frame-loop steps, in the order Update runs them.
  void AdvanceTimers(float dt);
  void PostPeriodicServerRequest();
  void RunHoldButtonGuard();
  void ForgetOldClicks();
  void UpdateBoosterCountdown(float dt);
  void UpdateDropTimer(float dt);
  void ComputePaperPerSecond();
  void UpdatePaperPerSecondText(float dt);
  void UpdateShopHints(float dt);
  void UpdateShopMarker();
  void UpdateRollTiltTarget(float dt);
  void TurnRoll();
  void SquashRoll(float dt);

  // Start-up pieces.
  void FitRollToScreen();
  void ApplyOneTimeFixes();
  void CreateOrCheckIdentity();
  // The stored amount under key, or 0 when its text is not a number (logged once, with a short, escaped
  // form of the text).
  BigRational ReadStoredAmount(const char* key);
  void MigrateOrRestoreLooks();
  void ShowConsentAtFirstStart();
  void CheckPartnerEventReset();

  // Balance and shop pieces.
  bool ApplyBalance(const std::string& response);
  void RestoreLooks();
  void ColorShopRow(const std::vector<Image*>& backgrounds, int row, int state);
  bool BuyItem(int item);
  bool BuyOrSelectSkin(int skin);
  void PlayPurchaseFeedback();
  void AfterShopChange();
  // Pays and stores what the payment bought (each key with its integer) in one store transaction.
  void PayAndStore(const BigRational& price, std::initializer_list<std::pair<std::string, int>> bought);

  // Server traffic: the requests the controller posts, and the pieces of an answer.
  void PostBalanceRequest();
  void PostGameStateUpload();
  void ResumeUpload();
  // Adds the closed time (milliseconds) less what was played since the last return to the second play time.
  void AddClosedTimeToPlaytime2(double closedMillis);
  void SettleOfflineEarnings(double offMillis);
  void MoveLiveRankArrow(int rank);
  void ShowLiveRankArrow(int arrow);
  bool LiveRankArrowShowing(int arrow) const;

  // Effects taken from pools; with no free object the effect is skipped.
  void ShowTapScoreText();
  void PopFeatherAtPointer();
  // A feather from where a screen point (pixels) meets the plane the feathers fly in.
  void PopFeatherAt(glm::vec2 screenPoint);
  ToiletPaper* NextBackgroundRoll();

  // Actions of the routed names whose screens belong to other subsystems.
  void OpenShop();
  void CloseShop();
  void SwitchShopTab(bool upgrades);
  void SelectUpgradesTab();
  void OpenLeaderboard();
  void CloseLeaderboard();
  void StartPartnerEventReset();
  void HideResetPopup();
  void HideResetSuccessPopup();
  void ClaimOfflineEarnings();
  void ClaimOfflineEarningsWithVideo();
  void StartBoosterVideo(int booster);
  // The shared start of the four video names once the name's own refusal passed.
  // adEventId names the video for analytics; booster is 1 to 3, or 0 for the doubled offline earnings.
  void StartRewardedVideo(const char* adEventId, int booster);
  void ApplyVideoReward(bool granted);
  void GrantBooster(int multiplicator);
  // The current wall-clock time, in milliseconds since the Unix epoch.
  std::int64_t NowMilliseconds() const;
  void OpenPartnerLink();
  void OpenUrl(const std::string& url);

  // Screens.
  void ShowSettingsScreen();
  void StepFlag(bool left);
  void ShowFlag(int index, bool nativeSize);
  void ReopenConsent();
  void AnswerConsent(bool yes);
  void CloseConsent();
  void FitConsentContentToPage(int page);
  void ShowSaveTransferMessage(const std::string& message);
  bool OfferReadSave(SaveReading reading);

  IHaptics* haptics_ = nullptr;
  static IHaptics* activeHaptics_;

  // Each item's price and its texts for the level they were made for (-1: none), so that a rebuild after
  // one purchase recomputes one price; a new balance clears them.
  struct ShopRowCache {
    int level = -1;
    BigRational price;
    mpz_class priceFloor;
    // Production per second of the row at this level (rows 2 and up).
    BigRational production;
    std::string priceText;
    std::string levelText;
    std::string productionText;
  };
  std::array<ShopRowCache, SHOP_ITEM_COUNT> shopRowCache_;
  // Each priced skin's integer part and price text for the balance in force; a new balance clears them.
  struct ShopSkinCache {
    bool made = false;
    mpz_class priceFloor;
    std::string priceText;
  };
  std::array<ShopSkinCache, 11> shopSkinCache_;
  // The production of rows 2 and up summed over their cached rows; stale once a row is refreshed.
  BigRational shopProductionSum_;
  bool shopProductionSumStale_ = true;
  // The tap's floating amount text is made for this tap level and booster multiplier.
  int shopIncreaseTextLevel_ = -1;
  BigRational shopIncreaseTextMultiplicator_;

  // What the shop reads from the store, read once and then kept here: every change the shop makes is
  // written to the store and read back, so a rebuild opens no sealed value. `shopLevels` holds the levels.
  // Whatever else writes these keys (the data-version migration) clears `shopProgressLoaded_`.
  void LoadShopProgress();
  bool shopProgressLoaded_ = false;
  std::array<bool, SHOP_SKIN_COUNT> shopSkinUnlocked_{};
  int shopStoredBackground_ = 0;
  int shopStoredRoll_ = 0;
  int shopStoredBackgroundObjects_ = 0;
};

}  // namespace quenvale
