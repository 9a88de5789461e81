#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/BigRational.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"
#include "platform/services/Services.h"

namespace quenvale {

class Animator;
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

// The one controller of the game scene. It holds the game state and runs start-up, the frame loop, tapping,
// saving and the screens; its operations live in files by concern (startup, frame loop, tapping, saved
// state, routing, settings, consent), all on this one class so the scene can wire every button to it.
class GameManager : public ComponentBase<GameManager> {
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
  void UpdateBubbleEffect();

  // --- buttons and screens ---------------------------------------------------------------------------------
  void OnButtonPressed(const std::string& name);
  void OnSettingsButtonPressed(const std::string& name);
  void OnUpdateNowButtonPressed();
  void OnPlayerNameChanged();
  void InitAds(bool accepted);
  void InitAnalytics(bool accepted);

  // --- economy and server ----------------------------------------------------------------------------------
  void OnGetBalanceUpdate(const std::string& response);
  void InitShop();
  void UpdateBoosters();
  void UpdateHandBoosterAnimation();

  // The roll's rotation when nothing taps it.
  static glm::quat RestRotation();

  // True while one of the screens that block taps and tint the blur is open.
  bool IsBlurScreenOpen() const;
  bool IsTapBlockingScreenOpen() const;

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

  // --- tapping ---------------------------------------------------------------------------------------------
  int pointerDownCount = 0;
  std::vector<float> userClicksTimes;
  float clicksPerSecondLockTimer = 0.0f;
  int clicksPerSecondLockCount = 0;
  int CLICKS_PER_SECOND_LOCK = kDefaultClicksPerSecondLock;
  BigRational paperPerPlayerClick{1};
  float lastHapticTimer = 0.0f;
  float goldenPaperChance = 0.0f;
  // Start size of the falling background roll pool; sets how often a tap may release one.
  int backgroundRollPoolStartSize = 30;

  // --- economy: production, helper hands, boosters and drops -----------------------------------------------
  BigRational boosterPaperRollsToAdd;
  BigRational additionalBoostersPerSecond;
  BigRational handClickerCount;
  BigRational currentHandClickerIncrease{1};
  BigRational adMultiplicator{1};
  float adTimer = 0.0f;
  float nextDropTimer = 0.0f;
  int time_difference_between_bonus_min_in_seconds = 60;

  // --- the per-second figure -------------------------------------------------------------------------------
  BigRational playerPaperPerSecond;
  BigRational currentPaperPerSecond;
  BigRational lastFramePaperPerSecond;
  float paperPerSecondIntervallTimer = 0.0f;
  float lastTimeCalled = 1.0f;
  bool paperPerSecondAbove100000 = false;

  // --- shop ------------------------------------------------------------------------------------------------
  float shopUpdateIntervallTimer = 0.0f;
  bool currentShopUpgradesActive = true;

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
  Animator* FlashAnimator = nullptr;  // the yellow flash on every counted tap
  GameObject* TheShop = nullptr;
  GameObject* Settings = nullptr;
  GameObject* TheLeaderboard = nullptr;
  GameObject* OfflineEarning = nullptr;
  GameObject* RequireUpdatePopup = nullptr;
  GameObject* HoldButtonPopup = nullptr;  // the hold-a-button cheat popup; no cheat guard shows it
  GameObject* SplashImage = nullptr;
  std::shared_ptr<Material> BlurMaterial;
  Color BlurColor = Color::white;
  GameObject* BlurImage = nullptr;
  GameObject* TheOutline = nullptr;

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
  // The stored amount under key, or 0 (logged once) when its text is not a number.
  BigRational ReadStoredAmount(const char* key);
  void MigrateOrRestoreLooks();
  void ShowConsentAtFirstStart();
  void CheckPartnerEventReset();

  // Server traffic hooks: the client's requests are posted here.
  void PostBalanceRequest();
  void PostGameStateUpload();
  void ResumeUpload();

  // Effects taken from pools; with no free object the effect is skipped.
  void ShowTapScoreText();
  void PopFeatherAtPointer();
  GameObject* NextBackgroundRoll();

  // Actions of the routed names whose screens belong to other subsystems.
  void OpenShop();
  void CloseShop();
  void SwitchShopTab(bool upgrades);
  void OpenLeaderboard();
  void CloseLeaderboard();
  void StartPartnerEventReset();
  void HideResetPopup();
  void HideResetSuccessPopup();
  void ClaimOfflineEarnings();
  void ClaimOfflineEarningsWithVideo();
  void StartBoosterVideo(int booster);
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
  void SetOutlineVisible(bool visible);

  IHaptics* haptics_ = nullptr;
  static IHaptics* activeHaptics_;
};

}  // namespace quenvale
