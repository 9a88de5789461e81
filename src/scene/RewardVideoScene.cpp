// The parts of the game scene that rewarded videos use: the adapter between the ad SDK and the controller,
// the booster button, the claim-x2 button of the offline-earnings popup and the two drops' objects.

#include "core/GameManager.h"
#include "economy/X3Drop.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "scene/UiFactory.h"
#include "screens/RewardVideoAdapter.h"

namespace quenvale {

using ui::Palette;

void BuildRewardVideoParts(GameObject& controller, GameObject& canvas, GameObject& world, GameManager& game) {
  game.TheVideoRewardListener = &controller.AddComponent<RewardVideoAdapter>();
  game.AdButtonColors = {Color::FromHex("#B8AEB8"), Color::FromHex("#3FBF6F")};

  // The booster button: the offer of an x2 video, or the running booster's badge.
  Image& face = ui::Panel(canvas, "BOOSTER_1", {0.0f, 0.0f}, {150.0f, 420.0f}, {200.0f, 200.0f},
                          Palette::kPanel, ui::RoundedSprite());
  GameObject& booster = face.gameObject();
  Image& sign = ui::Panel(booster, "BoosterAdImage", {0.5f, 0.5f}, {0.0f, 30.0f}, {90.0f, 90.0f},
                          game.BoosterMultiplicatorColors[0], ui::IconSprite("play-button"));
  sign.raycastTarget = false;
  game.BoosterAdImage = &sign;
  game.BoosterMultiplicatorText =
      &ui::Label(booster, "BoosterMultiplicatorText", {0.5f, 0.5f}, {0.0f, -55.0f}, {180.0f, 70.0f}, "x2",
                 56.0f, Palette::kInk, TextAnchor::MiddleCenter, true);
  Text& running =
      ui::Label(booster, "BoosterFinalMultiplicatorText", {0.5f, 0.5f}, {0.0f, 0.0f}, {180.0f, 120.0f}, "x2",
                96.0f, game.BoosterMultiplicatorColors[0], TextAnchor::MiddleCenter, true);
  running.gameObject().SetActive(false);
  game.BoosterFinalMultiplicatorText = &running;
  booster.AddComponent<Button>();

  // The doubled claim of the offline earnings, above the plain claim.
  if (GameObject* popup = canvas.FindDeep("OfflineEarning")) {
    if (GameObject* panel = popup->FindDeep("Panel")) {
      Button& claim = ui::TextButton(*panel, "CLAIM_X2", {0.5f, 0.0f}, {0.0f, 270.0f}, {600.0f, 120.0f},
                                     "Claim x2", game.AdButtonColors[1], Palette::kAccentInk);
      game.ClaimX2ButtonImage = claim.gameObject().GetComponent<Image>();
    }
  }

  // The drops fall in the world; each starts hidden until its drop event.
  auto drop = [&world](const char* name) {
    GameObject& object = world.CreateChild(name);
    X3Drop& component = object.AddComponent<X3Drop>();
    object.SetActive(false);
    return &component;
  };
  game.TheX3Drop = drop("X3Drop");
  game.TheSnackDrop = drop("SnackDrop");
}

}  // namespace quenvale
