// The parts of the game scene that rewarded videos use: the adapter between the ad SDK and the controller
// and the claim-x2 button of the offline-earnings popup. The booster button and the drops are built with
// the boosters.

#include "core/GameManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "scene/UiFactory.h"
#include "screens/RewardVideoAdapter.h"

namespace quenvale {

using ui::Palette;

void BuildRewardVideoParts(GameObject& controller, GameObject& canvas, GameManager& game) {
  game.refs().booster.TheVideoRewardListener = &controller.AddComponent<RewardVideoAdapter>();
  game.refs().booster.AdButtonColors = {Color::FromHex("#B8AEB8"), Color::FromHex("#3FBF6F")};

  // The doubled claim of the offline earnings, above the plain claim.
  if (GameObject* popup = canvas.FindDeep("OfflineEarning")) {
    if (GameObject* panel = popup->FindDeep("Panel")) {
      Button& claim = ui::TextButton(*panel, "CLAIM_X2", {0.5f, 0.0f}, {0.0f, 270.0f}, {600.0f, 120.0f},
                                     "Claim x2", game.refs().booster.AdButtonColors[1], Palette::kAccentInk);
      game.refs().booster.ClaimX2ButtonImage = claim.gameObject().GetComponent<Image>();
    }
  }
}

}  // namespace quenvale
