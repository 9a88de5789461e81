// Keyboard play: Space taps the roll under the taps' cap, S and R open the shop and the ranks, Tab and the
// arrows move a visible focus over the reachable buttons and Enter presses it; a text field keeps the keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/KeyboardFocus.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

class KeyboardPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    f.Start();
    f.Frames(30);
    focus = f.engine().sceneManager().scenes().front()->root(0).GetComponentInChildren<KeyboardFocus>(true);
    for (const auto& scene : f.engine().sceneManager().scenes()) {
      for (std::size_t i = 0; i < scene->rootCount() && !focus; ++i)
        focus = scene->root(i).GetComponentInChildren<KeyboardFocus>(true);
    }
    ASSERT_NE(focus, nullptr);
  }
  GameManager& game() { return f.game(); }
  void Key(quenvale::Key key, float dt = GameFixture::kDt) {
    f.engine().input().PressKey(key);
    f.Frames(1, dt);
  }
  std::string Focused() { return focus->focused() ? focus->focused()->name() : ""; }
  bool Open(const GameObject* screen) { return screen && screen->activeSelf(); }
  GameFixture f;
  KeyboardFocus* focus = nullptr;
};

TEST_F(KeyboardPlay, SpaceTapsTheRollUnderTheSameCapAsFingers) {
  // 240 presses at 120 a second, and the same game tapped by two fingers taking turns at that rate: the
  // cap lets the same taps count.
  constexpr float kDt = 1.0f / 120.0f;
  const BigRational before = game().totalToiletPaperCount;
  for (int i = 0; i < 240; ++i)
    Key(Key::Space, kDt);
  const BigRational byKeys = game().totalToiletPaperCount - before;
  EXPECT_EQ(game().pointerDownCount, 0);  // each press is a whole tap
  // No tap reaches the roll behind an open screen.
  Key(Key::S);
  ASSERT_TRUE(Open(game().refs().screens.TheShop));
  const BigRational shopOpen = game().totalToiletPaperCount;
  f.Frames(70);  // a fresh window of the cap
  for (int i = 0; i < 5; ++i)
    Key(Key::Space);
  EXPECT_EQ(game().totalToiletPaperCount, shopOpen);

  f.Stop();  // one game at a time
  GameFixture fingers;
  fingers.Start();
  fingers.Frames(30);
  const BigRational fingersBefore = fingers.game().totalToiletPaperCount;
  Input& input = fingers.engine().input();
  for (int i = 0; i < 240; ++i) {
    if (i > 0)
      input.ReleaseFinger((i - 1) % 2);
    input.PressFinger(i % 2, fingers.Roll());
    fingers.Frames(1, kDt);
  }
  const BigRational byFingers = fingers.game().totalToiletPaperCount - fingersBefore;
  EXPECT_EQ(byKeys, byFingers);
  EXPECT_LT(byKeys, BigRational(200));  // the cap held
  EXPECT_GE(byKeys, BigRational(120));
}

TEST_F(KeyboardPlay, SAndROpenTheShopAndTheRanksAsTheirButtonsDo) {
  Key(Key::S);
  EXPECT_TRUE(Open(game().refs().screens.TheShop));
  Key(Key::R);  // a screen is open: the press guard holds, as for a click
  EXPECT_FALSE(Open(game().refs().screens.TheLeaderboard));
  ASSERT_TRUE(f.Press("SHOP_EXIT"));
  f.Frames(60);
  Key(Key::R);
  EXPECT_TRUE(Open(game().refs().screens.TheLeaderboard));
}

TEST_F(KeyboardPlay, TabAndArrowsMoveAVisibleFocusAndEnterPressesIt) {
  EXPECT_EQ(Focused(), "");
  EXPECT_FALSE(focus->ring->activeSelf());
  const std::vector<Button*> reachable = focus->Reachable();
  ASSERT_GE(reachable.size(), 3u);

  // Tab walks the reachable buttons in reading order and comes round again; Shift+Tab goes back.
  for (std::size_t i = 0; i <= reachable.size(); ++i) {
    Key(Key::Tab);
    EXPECT_EQ(focus->focused(), reachable[i % reachable.size()]) << i;
  }
  Key(Key::ShiftTab);
  EXPECT_EQ(focus->focused(), reachable.back());
  // The ring lies over the focused button.
  ASSERT_TRUE(focus->ring->activeInHierarchy());
  const CanvasRect ring = focus->ring->CanvasBox();
  const CanvasRect box = focus->focused()->gameObject().CanvasBox();
  EXPECT_TRUE(ring.Contains(box.min) && ring.Contains(box.max));

  // The arrows go to the nearest button that way: from the shop button right to the ranks, and back.
  while (Focused() != "SHOP")
    Key(Key::Tab);
  Key(Key::Right);
  EXPECT_EQ(Focused(), "LEADERBOARD");
  Key(Key::Left);
  EXPECT_EQ(Focused(), "SHOP");
  Key(Key::Left);  // nothing further left: the focus stays
  EXPECT_EQ(Focused(), "SHOP");

  Key(Key::Enter);
  EXPECT_TRUE(Open(game().refs().screens.TheShop));
  // Buttons under the shop are out of reach now; the focus moves among the shop's own.
  Key(Key::Tab);
  const std::vector<Button*> inShop = focus->Reachable();
  EXPECT_TRUE(std::find(inShop.begin(), inShop.end(), focus->focused()) != inShop.end());
  for (const Button* button : inShop)
    EXPECT_NE(button->name(), "LEADERBOARD");
  // Down runs through the rows, scrolling each into view, as far as the list goes.
  for (int i = 0; i < 60; ++i)
    Key(Key::Down);
  ASSERT_NE(focus->focused(), nullptr);
  EXPECT_EQ(Focused(), "ShopRow_40");
}

TEST_F(KeyboardPlay, ATextFieldKeepsTheKeysAndATouchDropsTheFocus) {
  Key(Key::Tab);
  ASSERT_NE(focus->focused(), nullptr);
  f.Tap(f.Roll());
  EXPECT_EQ(focus->focused(), nullptr);

  ASSERT_TRUE(f.Press("SETTINGS"));
  f.Frames(30);
  game().refs().settings.NameInputField->Focus();
  f.Frames(1);
  const BigRational before = game().totalToiletPaperCount;
  Key(Key::Tab);
  EXPECT_EQ(focus->focused(), nullptr);
  f.engine().input().TypeText("s");
  Key(Key::S);
  f.engine().input().TypeText("r");
  Key(Key::R);
  Key(Key::Space);
  EXPECT_FALSE(Open(game().refs().screens.TheShop));
  EXPECT_FALSE(Open(game().refs().screens.TheLeaderboard));
  EXPECT_EQ(game().totalToiletPaperCount, before);
  // Enter commits the field and presses nothing.
  Key(Key::Enter);
  EXPECT_FALSE(game().refs().settings.NameInputField->IsFocused());
  EXPECT_TRUE(Open(game().refs().screens.Settings));
}

}  // namespace
}  // namespace quenvale
