#pragma once

#include <filesystem>

namespace quenvale {

class Engine;
class GameManager;
class GameObject;
class Scene;
class ShopView;

// Build index of the game scene (the splash scene opens the app at 0).
inline constexpr int kGameSceneBuildIndex = 1;

// Registers the game scene with the engine and adds the controller's state to the headless driver's dump
// when the driver is there.
void RegisterGameScene(Engine& engine);
// Registers both scenes and starts straight in the game scene, without the intro.
void InstallGameScene(Engine& engine);

// Builds the game scene: the camera, the roll, the main screen and every screen and popup, wired to one
// GameManager.
void BuildGameScene(Scene& scene, Engine& engine);

// The screens, each built under the canvas and wired into the controller (GameScreens.cpp).
void BuildSettingsScreen(GameObject& canvas, GameManager& game, const std::filesystem::path& flagFolder);
void BuildImportPopup(GameObject& canvas, GameManager& game);
void BuildCreditsPopup(GameObject& canvas, GameManager& game);
void BuildConsentPopup(GameObject& canvas, GameManager& game);
void BuildOrderOfNumberPopup(GameObject& canvas, GameManager& game);
void BuildOfflineEarningPopup(GameObject& canvas, GameManager& game);
// The leaderboard with its rows, tabs, countdown and the partner event's reset popups, and the part of the
// headless driver's dump that shows it (LeaderboardScene.cpp).
void BuildLeaderboardScreen(GameObject& canvas, GameManager& game);
void AddLeaderboardDump(Engine& engine);
// The shop panel with its rows, the badge on the shop button, and the background pictures and roll
// textures the skins choose from (ShopScreenBuilder.cpp).
void BuildShopScreen(GameObject& canvas, GameManager& game);
// The view of the shop's rows beside the controller, made and handed to it on first use.
ShopView& ShopViewOf(GameManager& game);
void BuildShopBadge(GameObject& shopButton, GameManager& game);
void BuildBackgrounds(Scene& scene, GameManager& game);
void BuildRequireUpdatePopup(GameObject& canvas, GameManager& game);
void BuildQuitPopup(GameObject& canvas, GameManager& game);
// The live rank under the counter, hidden until the first answer or tap shows it (LiveRankScene.cpp).
void BuildLiveRank(GameObject& canvas, GameManager& game);

// The pools of the effects of taps and rewards, their templates under an inactive root of the scene; the
// score texts rise over the roll on the canvas, feathers and falling rolls live in the world.
void BuildEffectPools(Scene& scene, GameObject& canvas, GameObject& world, GameManager& game);

// The rewarded-video adapter on the controller's object and the claim-x2 button of the offline-earnings
// popup (RewardVideoScene.cpp).
void BuildRewardVideoParts(GameObject& controller, GameObject& canvas, GameManager& game);
// The helper hands' template under the roll's pivot, the booster button with its badge, video sign and
// countdown, and the x3 and bonus-amount drops (BoosterBuilder.cpp).
void BuildBoosters(Scene& scene, GameObject& canvas, GameManager& game);

// Wires every button below root to the controller's dispatcher for its kind; throws for a button whose
// name the dispatcher does not know, so a misspelt name fails when the scene is built.
void WireMainButtons(GameObject& root, GameManager& game);
void WireSettingsButtons(GameObject& root, GameManager& game);

}  // namespace quenvale
