/*
 * Drags, flings and wheels a scroll view through simulated pointer input and checks how far its
 * content has moved. The fixture builds the view and its content once for each test; Drag and
 * Frames supply gestures and passing time, and Scrolled reads the result. Inertia is off unless a
 * test turns it on, so content normally stays where a drag within its limits leaves it.
 */
#include "platform/ui/ScrollView.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace quenvale {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A 400 x 400 viewport at (100,500)-(500,900) over a 1000-high list anchored at its top: 600 units of it
// are hidden, and the content's anchoredPosition.y is how far it has been scrolled.
class ScrollViewTest : public ::testing::Test, public uitest::UiFixture {
 protected:
  ScrollViewTest() {
    GameObject& view = Box("List", {100, 500}, {500, 900});
    view.AddComponent<Image>();
    // The child has to exist before the ScrollView is added, because the component looks for its
    // content on waking.
    content = &view.CreateChild("Content");
    // With anchor and pivot both at the top left, an offset of 0 lines up the two top edges, and
    // scrolling towards the end raises y to 1000 - 400 = 600.
    content->rect.anchor = {0.0f, 1.0f};
    content->rect.pivot = {0.0f, 1.0f};
    content->rect.size = {400.0f, 1000.0f};
    scroll = &view.AddComponent<ScrollView>();
    scroll->inertia = false;
  }

  float Scrolled() const { return content->rect.anchoredPosition.y; }
  // Presses at from, moves past the drag threshold and then to `to` in even steps, and lets go.
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 4, bool release = true) {
    Press(from);
    // The first 20 units only get past the drag threshold, and the later moves are counted from
    // there. A drag from 600 to 750 therefore ends with the pointer at 770 but scrolls by 150. The
    // two points must differ, since a zero vector cannot be normalized.
    const glm::vec2 start = from + glm::normalize(to - from) * 20.0f;
    Move(start);
    for (int i = 1; i <= steps; ++i)
      Move(start + (to - from) * (static_cast<float>(i) / steps));
    if (release)
      Release();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      Step();
  }

  GameObject* content = nullptr;
  ScrollView* scroll = nullptr;
};

TEST_F(ScrollViewTest, AwakeFindsTheContentChild) {
  EXPECT_EQ(scroll->content, content);
}

TEST_F(ScrollViewTest, NormalizedPositionRunsFromTopToBottom) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
  // Position 1 is the top and 0 the bottom, so the offset is (1 - position) * 600; 0.25 gives 450.
  const std::pair<float, float> cases[] = {{0.0f, 600.0f}, {0.5f, 300.0f}, {1.0f, 0.0f}, {0.25f, 450.0f}};
  for (const auto& [position, scrolled] : cases) {
    scroll->SetVerticalNormalizedPosition(position);
    EXPECT_NEAR(Scrolled(), scrolled, 1e-3f) << position;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), position, 1e-5f);
  }
  scroll->ScrollToTop();
  EXPECT_FLOAT_EQ(Scrolled(), 0.0f);
}

TEST_F(ScrollViewTest, TheContentFollowsADrag) {
  Drag({300, 600}, {300, 750});
  EXPECT_NEAR(Scrolled(), 150.0f, 1e-3f);
  // The second drag goes down by 50 and starts from the offset the first one left: 150 - 50 = 100.
  Drag({300, 750}, {300, 700});
  EXPECT_NEAR(Scrolled(), 100.0f, 1e-3f);
}

TEST_F(ScrollViewTest, ClampedContentStopsAtTheEdges) {
  scroll->movementType = ScrollMovement::Clamped;
  Drag({300, 800}, {300, 600});  // down, past the top
  EXPECT_FLOAT_EQ(Scrolled(), 0.0f);
  Drag({300, 510}, {300, 1500});  // far up, past the bottom
  EXPECT_FLOAT_EQ(Scrolled(), 600.0f);
}

TEST_F(ScrollViewTest, ElasticContentStretchesAndSpringsBack) {
  Drag({300, 800}, {300, 600}, 4, false);  // 200 down past the top
  EXPECT_LT(Scrolled(), 0.0f);
  EXPECT_GT(Scrolled(), -200.0f);
  Release();
  Frames(120);
  EXPECT_NEAR(Scrolled(), 0.0f, 0.01f);
  // The comparison is exact, so the velocity has to become zero outright and not merely very
  // small.
  EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
}

TEST_F(ScrollViewTest, InertiaCarriesTheContentOnAndDiesDown) {
  scroll->inertia = true;
  // Ends at about 150 of the 600 units, which leaves the content room to glide on after the
  // release.
  Drag({300, 550}, {300, 700}, 3);
  const float atRelease = Scrolled();
  Frames(1);
  EXPECT_GT(Scrolled(), atRelease);
  EXPECT_GT(scroll->velocity().y, 0.0f);
  Frames(600);
  EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
  EXPECT_LE(Scrolled(), 600.0f + 0.01f);  // sprang back if it flew past the end
  const float resting = Scrolled();
  Frames(10);
  EXPECT_FLOAT_EQ(Scrolled(), resting);

  scroll->ScrollToTop();
  Drag({300, 550}, {300, 700}, 3);
  scroll->StopMovement();
  const float stopped = Scrolled();
  Frames(5);
  EXPECT_NEAR(Scrolled(), stopped, 1.0f);
}

TEST_F(ScrollViewTest, TheWheelScrollsTheListUnderThePointer) {
  // Starts at the bottom, offset 600, so that one notch upwards has somewhere to go.
  scroll->SetVerticalNormalizedPosition(0.0f);
  engine.input().SetPointer(Screen({300, 700}));
  engine.input().Scroll(1.0f);  // up: towards the top of the list
  Step();
  EXPECT_FLOAT_EQ(Scrolled(), 600.0f - scroll->scrollSensitivity);
  scroll->ScrollToTop();
  engine.input().Scroll(1.0f);
  Step();
  EXPECT_FLOAT_EQ(Scrolled(), 0.0f);              // no further than the top
  engine.input().SetPointer(Screen({700, 700}));  // not over the list
  // Scrolls downwards, because at the top an upward notch would change nothing even if the list
  // did receive it.
  engine.input().Scroll(-1.0f);
  Step();
  EXPECT_FLOAT_EQ(Scrolled(), 0.0f);
}

TEST_F(ScrollViewTest, DraggingARowDoesNotClickIt) {
  std::vector<std::string> clicks;
  GameObject& row = ChildBox(*content, "Row", {100, 800}, {500, 900});
  row.AddComponent<Image>();
  row.AddComponent<Button>().AddListener([&](const std::string& name) { clicks.push_back(name); });
  // The press lands on the row and travels 150 units, so it has to count as a drag and not as a
  // click.
  Drag({300, 850}, {300, 700});
  EXPECT_THAT(clicks, IsEmpty());
  // Brings the row back under the point that is tapped next.
  scroll->ScrollToTop();
  Tap({300, 850});
  EXPECT_THAT(clicks, ElementsAre("Row"));
}

TEST_F(ScrollViewTest, ShortContentRestsAtTheTop) {
  // The content is now shorter than the viewport: 200 - 400 is negative, so there is no hidden
  // height to measure a position against, and the view reports the top.
  content->rect.size.y = 200.0f;
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
  Drag({300, 600}, {300, 700});
  EXPECT_GT(Scrolled(), 0.0f);
  Frames(120);
  EXPECT_NEAR(Scrolled(), 0.0f, 0.01f);
}

}  // namespace
}  // namespace quenvale
