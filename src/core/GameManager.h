#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/GameProcess.h"
#include "core/KeptSaves.h"
#include "core/SaveHealth.h"
#include "economy/Boosters.h"
#include "economy/Shop.h"
#include "numbers/BigRational.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"
#include "platform/services/Services.h"
#include "screens/ButtonNames.h"
#include "screens/MyVideoRewardListener.h"
#include "screens/RewardedVideos.h"
#include "server/ServerTraffic.h"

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

// The one controller of the game scene. It composes the subsystems (the shop, the boosters and drops, the
// rewarded videos, the server traffic on its object, the values that last for the process) and runs
// start-up, the frame loop in its fixed order, tapping, saving and the screens. Its operations live in
// core/, one file per concern (GameManager<Concern>.cpp).
class GameManager : public ComponentBase<GameManager>, public MyVideoRewardListener {
 public:
  GameManager();
  ~GameManager() override;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // --- class-wide values -----------------------------------------------------------------------------------
  // The controller of the running game scene (null while none runs), published at its first frame. It is
  // for callers from outside the scene: the front ends (a resized window, a file dropped onto it), the
  // headless driver and the tests; the game's own parts are handed what they need.
  static GameManager* Instance;
  // What lasts across reloads of the game scene: the server, the shared retry, the sound and vibration
  // settings (the engine's one, or the controller's own when the engine has none).
  GameProcess& process() { return *process_; }
  const GameProcess& process() const { return *process_; }
  // The screen that taps are measured against (pixels), as the last first frame or resize found it.
  float ScreenWidth() const { return SCREEN_WIDTH; }
  float ScreenHeight() const { return SCREEN_HEIGHT; }

  static constexpr float PAPER_PER_SECOND_UPDATE_INTERVALL = 0.5f;
  static constexpr float SERVER_POST_INTERVALL = 5.0f;
  static constexpr double PLAY_TIME_FRAME_CAP = 0.16;
  static constexpr int kDefaultClicksPerSecondLock = 60;

  // The one vibration call: nothing when vibration is off or the device has no haptics.
  void DoHaptic(HapticType type) const;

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
  // The running state's writes of SaveGameState, for a caller that makes them part of its own transaction.
  void WriteGameState();
  // After a save's transaction: tells the player in one line when saving has stopped, and takes the line
  // away when it works again.
  void AfterSave(bool committed);
  // A save file deleted while the game runs (or replaced) is written anew, whole, before the next save
  // goes into it. Outside any store transaction.
  void RestoreSaveFileIfGone();

  // --- tapping ---------------------------------------------------------------------------------------------
  void HandleInput();
  void OnPointerDown();
  void OnPointerUp();
  void OnToiletPaperCollected(bool updateText);
  // Writes totalToiletPaperCount into the counter, which keeps it on one line in its box.
  void ShowTotalCount();
  void UpdateBubbleEffect();

  // --- buttons and screens ---------------------------------------------------------------------------------
  // A press by name, as code sends one: a routed name runs its action, any other name the common steps.
  void OnButtonPressed(const std::string& name);
  // A press of the action a scene button was bound to when the scene was built.
  void OnButtonPressed(MainButton button);
  void OnSettingsButtonPressed(SettingsButton button);
  void OnSettingsButtonPressed(const std::string& name);
  void OnUpdateNowButtonPressed();
  // The desktop's Escape: closes the topmost popup as its close button would; on the main screen it saves
  // and asks whether to quit.
  void OnEscapeKey();
  // A text field is being edited (it takes the keys).
  bool IsTextFieldFocused() const;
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
  // Why the video of a booster (1 the x2 booster, 2 the x3 drop, 3 the bonus drop) cannot be shown now, or
  // nothing when it can.
  static constexpr std::string_view kOfflineReason = "Offline";
  static constexpr std::string_view kNoVideoReason = "No video right now";
  std::optional<std::string_view> VideoUnavailableReason(int booster);
  // A refused video press says why, for a few seconds.
  void SayVideoRefused(std::string_view reason);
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
  // Looks for saves kept aside beside the data folder that this machine opens, and shows the settings'
  // row that offers them (hidden when there are none).
  void ListKeptSaves();
  // Offers the next kept-aside save in the import popup, with its preview; each press takes the next.
  void OfferNextKeptSave();
  // Keeps the current save as a dated copy beside the store, replaces every key with the offered save in
  // one transaction and loads the game scene again, so that everything is read afresh.
  void ConfirmSaveImport();
  void CancelSaveImport();

  // --- server traffic --------------------------------------------------------------------------------------
  // The requests to the server (on the controller's object; none in a bare controller).
  ServerTraffic* traffic() const { return traffic_; }
  // Requests started and not yet answered or given up (retries included).
  int RequestsInFlight() const { return traffic_ ? traffic_->requestsInFlight() : 0; }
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
  // Bound to every shop row: items pass their index (0 to 40), skins 10000 + their index.
  void OnShopButtonPressed(int itemIndex);
  void AddBoosterHand();
  // Adds count hands (a whole number) at once: objects only for those still drawn, the rest to the count.
  void AddBoosterHands(const BigRational& count);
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
  // State, grouped by the subsystem that owns it, in the order the frame runs them.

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

  // --- economy: production, helper hands, boosters and drops -----------------------------------------------
  BigRational boosterPaperRollsToAdd;
  BigRational additionalBoostersPerSecond;
  BigRational handClickerCount;
  BigRational currentHandClickerIncrease{1};
  // The booster's multiplier and countdown, and the drops.
  Boosters& boosters() { return boosters_; }
  const Boosters& boosters() const { return boosters_; }
  // Where the bonus-amount drop was when its video started: its reward floats up from there.
  glm::vec3 snackDropStoredPosition{0.0f};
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

  // --- the per-second figure -------------------------------------------------------------------------------
  BigRational playerPaperPerSecond;
  BigRational currentPaperPerSecond;
  BigRational lastFramePaperPerSecond;
  float paperPerSecondIntervallTimer = 0.0f;
  float lastTimeCalled = 1.0f;
  bool paperPerSecondAbove100000 = false;

  // --- shop ----------------------------------------------------------------------------------------------
  static constexpr int SHOP_ITEM_COUNT = Shop::SHOP_ITEM_COUNT;
  static constexpr int SHOP_SKIN_COUNT = Shop::SHOP_SKIN_COUNT;
  bool currentShopUpgradesActive = true;
  Shop& shop() { return shop_; }
  const Shop& shop() const { return shop_; }
  // The screen the shop's rows are written to (set by the scene builder; none in a bare controller).
  void SetShopView(IShopView* view) { shopView_ = view; }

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
  // Which video runs and what it is for.
  const RewardedVideos& videos() const { return videos_; }
  RewardVideoAdapter* TheVideoRewardListener = nullptr;
  Image* ClaimX2ButtonImage = nullptr;
  // Under the booster button and the two drops (x3, bonus): why their video cannot be shown now.
  Text* BoosterUnavailableText = nullptr;
  std::array<Text*, 2> DropUnavailableTexts{nullptr, nullptr};
  // The notice a refused video press shows, and how long it still shows.
  GameObject* VideoRefusedNotice = nullptr;
  Text* VideoRefusedText = nullptr;
  float videoRefusedTimer = 0.0f;
  bool boosterSignOffline = false;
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
  Text* NoticeText = nullptr;  // the one-line start-up notice, shown by the scene when there is one
  GameObject* SaveFailedNotice = nullptr;  // the line that says the progress cannot be saved, and its text
  Text* SaveFailedText = nullptr;
  GameObject* KeptSaveButton = nullptr;  // the settings' row that offers kept-aside saves, and its caption
  Text* KeptSaveText = nullptr;
  GameObject* TapHint = nullptr;  // "Tap the roll!", until the player has tapped a few times
  static constexpr int TAP_HINT_TAPS = 5;
  int countedTaps = 0;                // taps on the roll this run that the cap let through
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
  GameObject* SplashImage = nullptr;
  std::shared_ptr<Material> BlurMaterial;
  Color BlurColor = Color::white;
  GameObject* BlurImage = nullptr;
  GameObject* TheOutline = nullptr;
  // The pools of the effects of taps and rewards; with one missing its effect is left out.
  PopOutEffectPool* ThePopoutEffectPool = nullptr;
  IncreaseScoreTextPool* TheIncreaseScoretextPool = nullptr;
  ToiletPaperPool* TheToiletPaperPoolBackground = nullptr;

  // The shop panel: its tabs and two lists, the backgrounds the skins fade between, the roll's textures and
  // the purchase feedback (the rows themselves belong to the shop's view).
  Image* UpgradesButtonImage = nullptr;
  Image* SkinsButtonImage = nullptr;
  std::array<Color, 2> ButtonColors{Color::white, Color::white};  // [0] inactive tab, [1] active tab
  std::array<ScrollView*, 2> ScrollRects{nullptr, nullptr};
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
  Text* NameRefusalText = nullptr;  // under the name field: why a typed name was refused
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
  GameObject* QuitPopup = nullptr;     // asks whether to quit, opened by Escape on the main screen

  // --- the save as a text that travels --------------------------------------------------------------------
  std::shared_ptr<const ReadSave> pendingImport;  // offered, not yet confirmed
  bool guardBeforeImport = false;                 // the press guard as it was when the popup opened
  std::filesystem::path lastExportFile;
  std::filesystem::path lastSaveCopy;  // the copy the last import kept of the save it replaced

  // Whether saves reach the disk, and the kept-aside saves the settings found when they last opened.
  const SaveHealth& saveHealth() const { return saveHealth_; }
  const KeptSaveList& keptSaves() const { return keptSaves_; }

  // Services found in the engine at scene load (any may be missing in a test).
  SecureStore* secureStore = nullptr;
  PlainStore* plainStore = nullptr;

 private:
  // Frame-loop steps, in the order Update runs them.
  void AdvanceTimers(float dt);
  void PostPeriodicServerRequest();
  void ForgetOldClicks();
  void UpdateBoosterCountdown(float dt);
  void UpdateDropTimer(float dt);
  void ShowVideoAvailability(float dt);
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
  void PlayPurchaseFeedback();
  void AfterShopChange();
  // The paper counter and the golden-roll share after a payment.
  void AfterPayment();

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

  Shop shop_;
  SaveHealth saveHealth_;
  KeptSaveList keptSaves_;
  Boosters boosters_;
  RewardedVideos videos_;
  ServerTraffic* traffic_ = nullptr;
  IShopView* shopView_ = nullptr;
  IHaptics* haptics_ = nullptr;
  GameProcess ownProcess_;
  GameProcess* process_ = &ownProcess_;
  float SCREEN_WIDTH = 0.0f;
  float SCREEN_HEIGHT = 0.0f;
};

}  // namespace quenvale
