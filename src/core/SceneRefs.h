#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Sprite.h"

namespace quenvale {

class Animator;
class AudioSource;
class Camera;
class GameObject;
class Image;
class IncreaseScoreTextPool;
class InputField;
class Material;
class ParticleEmitter;
class PopOutEffectPool;
class RewardVideoAdapter;
class ScrollView;
class Text;
class ToiletPaperPool;
class X3Drop;

// What the game scene's builder hands the controller: the objects it writes to and the looks it uses.
// Every pointer is owned by the scene and lives as long as it; any may be null (a bare controller in a
// test has none), and the controller then leaves out what it would have shown there.

// The roll the player taps and what it shows on a tap.
struct RollRefs {
  GameObject* ToiletPaperModel = nullptr;      // tilts toward the finger
  GameObject* ToiletPaperTransform = nullptr;  // squashes and wobbles
  std::shared_ptr<Material> ToiletPaperMaterial;
  std::array<SpriteRef, 3> ToiletPaperTextures;  // the roll's skins
  ParticleEmitter* TPParticleSystem = nullptr;
  Camera* MainCamera = nullptr;
  Animator* FlashAnimator = nullptr;  // the yellow flash on every counted tap
  GameObject* TheOutline = nullptr;
  // The tint of a golden background roll (a golden roll is only coloured).
  Color GoldenTPColor = Color::white;
  // The pools of the effects of taps and rewards; with one missing its effect is left out.
  PopOutEffectPool* ThePopoutEffectPool = nullptr;
  IncreaseScoreTextPool* TheIncreaseScoretextPool = nullptr;
  ToiletPaperPool* TheToiletPaperPoolBackground = nullptr;
};

// The counters on the main screen and its one-line notices.
struct CounterRefs {
  Text* TextTotalToiletPaperCounter = nullptr;
  Text* TextToiletPaperPerSecond = nullptr;
  Animator* ToiletPaperPerSecondAnimator = nullptr;
  Text* NoticeText = nullptr;     // the one-line start-up notice, shown by the scene when there is one
  GameObject* TapHint = nullptr;  // "Tap the roll!", until the player has tapped a few times
  GameObject* SaveFailedNotice = nullptr;  // the line that says the progress cannot be saved, and its text
  Text* SaveFailedText = nullptr;
};

// The booster button, the helper hands, the drops and the video signs.
struct BoosterRefs {
  Text* BoosterTimerText = nullptr;
  // The booster button: its video sign, the idle "x2" label and the label of a running booster.
  Image* BoosterAdImage = nullptr;
  Text* BoosterMultiplicatorText = nullptr;
  Text* BoosterFinalMultiplicatorText = nullptr;
  // The colours of the x2 ([0]) and x3 ([1]) earnings multiplier, also those of the texts of gains made
  // under it.
  std::array<Color, 2> BoosterMultiplicatorColors{Color::white, Color::white};
  GameObject* HandBoosterPivotTransform = nullptr;
  // Copied for every helper hand, as a child of HandBoosterPivotTransform (whose plane is laid out in
  // canvas units around the roll).
  GameObject* HandBoosterTemplate = nullptr;
  X3Drop* TheX3Drop = nullptr;
  X3Drop* TheSnackDrop = nullptr;
  RewardVideoAdapter* TheVideoRewardListener = nullptr;
  Image* ClaimX2ButtonImage = nullptr;
  // [0] greyed out, [1] the claim-x2 button when a video is available.
  std::array<Color, 2> AdButtonColors{Color::white, Color::white};
  // Under the booster button and the two drops (x3, bonus): why their video cannot be shown now.
  Text* BoosterUnavailableText = nullptr;
  std::array<Text*, 2> DropUnavailableTexts{nullptr, nullptr};
  // The notice a refused video press shows.
  GameObject* VideoRefusedNotice = nullptr;
  Text* VideoRefusedText = nullptr;
};

// The live rank under the counter: its text, the box behind it, the holder of the three arrows (better,
// worse, unchanged), the arrows' animator ("State") and the whole widget's ("Visible").
struct LiveRankRefs {
  Text* LiveRankText = nullptr;
  GameObject* LiveRankRectTransform = nullptr;
  GameObject* LiveRankBackgroundRectTransform = nullptr;
  GameObject* LiveRankArrowTransform = nullptr;
  Animator* LiveRankArrowAnimator = nullptr;
  Animator* LiveRankAnimator = nullptr;
};

// The screens and popups over the main screen, and the blur behind them.
struct ScreenRefs {
  GameObject* TheShop = nullptr;
  GameObject* Settings = nullptr;
  GameObject* TheLeaderboard = nullptr;
  GameObject* OfflineEarning = nullptr;
  Text* CollectedText = nullptr;       // the offline-earnings popup's amount
  Text* OfflineReceiptText = nullptr;  // under it: how the amount came about
  GameObject* RequireUpdatePopup = nullptr;
  GameObject* SplashImage = nullptr;
  std::shared_ptr<Material> BlurMaterial;
  Color BlurColor = Color::white;
  GameObject* BlurImage = nullptr;
};

// The shop panel: the backgrounds the skins fade between and the purchase feedback (the rows and the
// tabs belong to the shop's view).
struct ShopPanelRefs {
  std::array<Image*, 2> BackgroundImages{nullptr, nullptr};  // [1] starts in front
  std::vector<SpriteRef> BackgroundColorSprites;             // 9
  std::string PurchaseClip;
  AudioSource* MyAudioSource = nullptr;
  ParticleEmitter* PurchaseConfetti = nullptr;
};

// The settings screen, its popups and the consent popup.
struct SettingsRefs {
  Image* SoundImage = nullptr;
  Image* HapticImage = nullptr;
  Image* FlagImage = nullptr;
  Text* FlagNameText = nullptr;  // the shown flag's country, under the picture
  Text* NotationText = nullptr;  // the notation button's caption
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
  GameObject* CreditsPopup = nullptr;    // opened from the settings screen, over it
  GameObject* KeptSaveButton = nullptr;  // the row that offers kept-aside saves, and its caption
  Text* KeptSaveText = nullptr;
  GameObject* QuitPopup = nullptr;  // asks whether to quit, opened by Escape on the main screen
};

// All of the above, one group per part of the screen.
struct SceneRefs {
  RollRefs roll;
  CounterRefs counters;
  BoosterRefs booster;
  LiveRankRefs liveRank;
  ScreenRefs screens;
  ShopPanelRefs shopPanel;
  SettingsRefs settings;
};

}  // namespace quenvale
