/*
 * Sends touches through the UI event system and checks which buttons and click handlers respond.
 * Tests lay out boxes in canvas coordinates, press, move and release fingers, and compare the
 * names the buttons' listeners have collected in clicks. Input takes effect when a frame runs, so
 * calls made directly on engine.input() are followed by a Step. The cases cover stacking order,
 * clipping by a scroll view, canvas scaling, throwing listeners, and objects that change or vanish
 * between or during touches.
 */
#include "platform/ui/Button.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

namespace quenvale {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ButtonTest : public ::testing::Test, public uitest::UiFixture {
 protected:
  // The Image is what a touch can land on; the Button then answers for it. The listener records
  // the name it is handed, so clicks shows both who was clicked and in what order.
  Button& MakeButton(GameObject& object) {
    object.AddComponent<Image>();
    Button& button = object.AddComponent<Button>();
    button.AddListener([this](const std::string& name) { clicks.push_back(name); });
    return button;
  }
  Button& MakeButton(const std::string& name, glm::vec2 min, glm::vec2 max) {
    return MakeButton(Box(name, min, max));
  }

  std::vector<std::string> clicks;
};

TEST_F(ButtonTest, ClicksOnlyWhenTheTouchEndsOverTheButtonItBeganOn) {
  MakeButton("A", {0, 0}, {100, 100});
  MakeButton("B", {200, 0}, {300, 100});

  Tap({50, 50});
  EXPECT_THAT(clicks, ElementsAre("A"));

  clicks.clear();
  Press({50, 50});  // onto B and released there: neither is clicked
  Move({250, 50});
  Release();
  EXPECT_THAT(clicks, IsEmpty());

  Press({50, 50});  // off and back on before the release: a click
  Move({150, 50});
  Move({60, 60});
  Release();
  EXPECT_THAT(clicks, ElementsAre("A"));

  clicks.clear();
  Press({150, 50});  // began off every button, ended on one
  Move({250, 50});
  Release();
  Press({50, 50});  // a cancelled touch never clicks
  // The cancellation goes straight to the input, and the event system learns of it in the frame
  // that follows.
  engine.input().CancelFinger(0);
  Step();
  EXPECT_THAT(clicks, IsEmpty());
}

TEST_F(ButtonTest, PressedLookLastsWhileTheFingerIsOnTheButton) {
  Button& button = MakeButton("A", {0, 0}, {100, 100});
  EXPECT_EQ(button.state(), ButtonState::Normal);
  Press({50, 50});
  EXPECT_EQ(button.state(), ButtonState::Pressed);
  EXPECT_EQ(button.CurrentTint(), button.colors.pressed);
  // The finger is still down here: the pressed look needs it to be both down and over the button.
  Move({150, 50});
  EXPECT_EQ(button.state(), ButtonState::Normal);
  Move({50, 50});
  EXPECT_EQ(button.state(), ButtonState::Pressed);
  Release();
  // Any look but Pressed will do after the release.
  EXPECT_NE(button.state(), ButtonState::Pressed);
}

TEST_F(ButtonTest, ListenersGetTheButtonsNameAndADisabledButtonDoesNothing) {
  Button& button = MakeButton("SHOP", {0, 0}, {100, 100});
  Tap({50, 50});
  // The listener was added under the old name, so the second click shows that the name is read at
  // the time of the click.
  button.SetName("SHOP_EXIT");
  Tap({50, 50});
  EXPECT_THAT(clicks, ElementsAre("SHOP", "SHOP_EXIT"));

  button.interactable = false;
  Tap({50, 50});
  // Pressing from code obeys interactable as well, and says so by returning false.
  EXPECT_FALSE(button.Press());
  EXPECT_EQ(button.state(), ButtonState::Disabled);
  EXPECT_EQ(clicks.size(), 2u);
}

// What lies where in a stack of boxes all covering the tapped point, bottom first.
struct Layer {
  enum Kind { Button, BlockingImage, ClearImage, InactiveButton } kind;
  const char* name;
  // A layer without this becomes a box of its own above the earlier ones. The first layer of a
  // case must leave it false, since there is no previous object to hang it on.
  bool childOfPrevious = false;
};

struct StackCase {
  const char* name;
  std::vector<Layer> layers;
  std::vector<std::string> clicked;
};

class RaycastTest : public ButtonTest, public ::testing::WithParamInterface<StackCase> {};

// Builds the layers bottom first, all over the same square, so that the tap at (50, 50) lies
// within every one of them and the order, the kind and the parent alone decide who is clicked.
TEST_P(RaycastTest, TheTopMostTargetTakesTheTouch) {
  GameObject* previous = nullptr;
  for (const Layer& layer : GetParam().layers) {
    GameObject& object = layer.childOfPrevious ? ChildBox(*previous, layer.name, {0, 0}, {100, 100})
                                               : Box(layer.name, {0, 0}, {100, 100});
    switch (layer.kind) {
      case Layer::Button:
        MakeButton(object);
        break;
      case Layer::InactiveButton:
        MakeButton(object);
        // Switched off after the button is complete, so it is the inactive state that keeps it
        // from the touch, not a missing part.
        object.SetActive(false);
        break;
      case Layer::BlockingImage:
        object.AddComponent<Image>();
        break;
      case Layer::ClearImage:
        object.AddComponent<Image>().raycastTarget = false;
        break;
    }
    previous = &object;
  }
  Tap({50, 50});
  EXPECT_EQ(clicks, GetParam().clicked);
}

// Two cases differ only in parentage: an image over a button as its sibling swallows the tap,
// while the same image as the button's child hands the click up to it.
INSTANTIATE_TEST_SUITE_P(
    Stacks, RaycastTest,
    ::testing::Values(
        StackCase{"LaterSiblingWins", {{Layer::Button, "Below"}, {Layer::Button, "Above"}}, {"Above"}},
        StackCase{
            "ChildWinsOverParent", {{Layer::Button, "Parent"}, {Layer::Button, "Child", true}}, {"Child"}},
        StackCase{
            "InactiveIsSkipped", {{Layer::Button, "Below"}, {Layer::InactiveButton, "Hidden"}}, {"Below"}},
        StackCase{"ImageOnTopBlocks", {{Layer::Button, "Below"}, {Layer::BlockingImage, "Overlay"}}, {}},
        StackCase{
            "NonTargetImageLetsThrough", {{Layer::Button, "Below"}, {Layer::ClearImage, "Glass"}}, {"Below"}},
        StackCase{"ImageInsideAButtonClicksIt",
                  {{Layer::Button, "Row"}, {Layer::BlockingImage, "Icon", true}},
                  {"Row"}}),
    [](const ::testing::TestParamInfo<StackCase>& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, ALabelThatTakesTouchesPassesThemToItsButton) {
  GameObject& row = Box("Row", {0, 0}, {200, 100});
  MakeButton(row);
  // The flag makes the label itself the thing that is hit, so the click has to travel from the
  // child to Row.
  ChildBox(row, "Label", {0, 0}, {200, 100}).AddComponent<Text>("Buy").raycastTarget = true;
  Tap({50, 50});
  EXPECT_THAT(clicks, ElementsAre("Row"));
}

TEST_F(ButtonTest, TellsGameCodeWhetherATouchIsOverTheUi) {
  MakeButton("A", {0, 0}, {100, 100});
  // Two fingers with separate ids, one over the button and one over empty canvas, show that the
  // answer is kept per finger.
  engine.input().PressFinger(3, Screen({50, 50}));
  engine.input().PressFinger(4, Screen({500, 500}));
  Step();
  EXPECT_TRUE(events->IsPointerOverUi(3));
  EXPECT_FALSE(events->IsPointerOverUi(4));
  engine.input().ReleaseFinger(3);
  Step();
  EXPECT_TRUE(events->IsPointerOverUi(3));  // still known in the frame the touch ends
  EXPECT_EQ(UiEvents::Current(engine), events);
}

TEST_F(ButtonTest, TouchesAreMappedFromScreenPixelsToTheCanvas) {
  MakeButton("A", {0, 0}, {100, 100});
  // A tall phone, twice the reference width: canvas units are 2 pixels, with bands above and below.
  engine.SetScreenSize({2160.0f, 4680.0f});
  const Canvas canvas = Canvas::For(engine);
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2.0f);
  EXPECT_EQ(canvas.offset(), glm::vec2(0.0f, 420.0f));
  EXPECT_EQ(canvas.ScreenToCanvas({100.0f, 520.0f}), glm::vec2(50.0f, 50.0f));

  engine.input().PressFinger(0, {100.0f, 520.0f});
  Step();
  Release();
  EXPECT_THAT(clicks, ElementsAre("A"));
  // A wide tablet matches by height instead, so the whole canvas stays on screen.
  EXPECT_FLOAT_EQ(Canvas(glm::vec2(1536.0f, 1920.0f)).scaleFactor(), 1.0f);
  // Width would allow a scale of about 1.42 and height allows 1; the smaller is used. That leaves
  // 1536 - 1080 = 456 pixels, 228 on each side.
  EXPECT_EQ(Canvas(glm::vec2(1536.0f, 1920.0f)).offset(), glm::vec2(228.0f, 0.0f));
}

TEST_F(ButtonTest, AThrowingListenerIsContainedAndLogged) {
  Button& failing = MakeButton("Broken", {0, 0}, {100, 100});
  // Placed ahead of the recording listener: the exception ends this button's list, which is why
  // Broken is missing from clicks.
  failing.onClick.insert(failing.onClick.begin(),
                         [](const std::string&) { throw std::runtime_error("boom"); });
  MakeButton("Fine", {200, 0}, {300, 100});
  engine.input().PressFinger(0, Screen({50, 50}));
  engine.input().PressFinger(1, Screen({250, 50}));
  Step();
  engine.input().ReleaseFinger(0);
  engine.input().ReleaseFinger(1);
  // Both fingers are let go before this one frame, so the failing click and the good one are
  // handled in the same step.
  Step();
  EXPECT_THAT(clicks, ElementsAre("Fine"));
  // back() on an empty list is undefined, so the test must stop here if nothing was logged.
  ASSERT_FALSE(engine.log().entries().empty());
  EXPECT_THAT(engine.log().entries().back().message, ::testing::HasSubstr("Broken"));
}

TEST_F(ButtonTest, WithTwoEventSystemsLoadedATapClicksOnce) {
  Scene& second = engine.sceneManager().CreateScene("second");
  GameObject& secondSystem = second.CreateRoot("EventSystem");
  // With two event systems alive, each handling the same touch would record A twice.
  secondSystem.AddComponent<UiEvents>();
  MakeButton("A", {0, 0}, {100, 100});
  Tap({50, 50});
  EXPECT_THAT(clicks, ElementsAre("A"));

  events->gameObject().Destroy();  // the second takes over
  // Gives the engine a frame without the first event system, so that the second is in charge when
  // the next tap begins.
  Step();
  Tap({50, 50});
  EXPECT_THAT(clicks, ElementsAre("A", "A"));
  EXPECT_NE(UiEvents::Current(engine), nullptr);
}

TEST_F(ButtonTest, ADestroyedButtonIsNeverClicked) {
  Button& button = MakeButton("Doomed", {0, 0}, {100, 100});
  Press({50, 50});
  button.gameObject().Destroy();
  Step();
  // Lies exactly where the press began. A release judged by position alone would click it, though
  // the touch started on another button.
  MakeButton("Replacement", {0, 0}, {100, 100});
  Release();
  EXPECT_THAT(clicks, IsEmpty());
}

// A click handler that is not a Button. It has no Image either, so being a handler is enough to
// make its box a target.
class LinkLabel : public ComponentBase<LinkLabel>, public IPointerClickHandler {
 public:
  void OnPointerClick(const PointerEvent& event) override { points.push_back(event.canvasPosition); }
  std::vector<glm::vec2> points;
};

TEST_F(ButtonTest, ClickHandlersReceiveClicksOnTheirObject) {
  LinkLabel& label = Box("Consent", {0, 0}, {300, 300}).AddComponent<LinkLabel>();
  Tap({120, 80});
  Press({120, 80});  // dragged off: no click
  Move({500, 500});
  Release();
  ASSERT_EQ(label.points.size(), 1u);
  // The handler is given the point in canvas units, the same ones the tap was made in.
  EXPECT_EQ(label.points[0], glm::vec2(120, 80));
}

TEST_F(ButtonTest, AScrollViewClipsWhatLiesOutsideItsViewport) {
  MakeButton("Behind", {0, 200}, {400, 400});
  GameObject& view = Box("List", {0, 500}, {400, 700});
  view.AddComponent<ScrollView>();
  // The content runs from y 200 to 700, but the viewport shows 500 to 700. The row added to it
  // covers 200 to 400, so the tap at y 300 falls on its rect and outside the viewport.
  GameObject& content = ChildBox(view, "Content", {0, 200}, {400, 700});
  // Drawn later, so on top of "Behind", but scrolled out of the viewport.
  MakeButton(ChildBox(content, "Hidden", {0, 200}, {400, 400}));
  Tap({100, 300});
  EXPECT_THAT(clicks, ElementsAre("Behind"));
}

// The event system keeps its list of possible targets between touches; every change to the hierarchy,
// to activity or to a raycastTarget flag must show in the next touch.
TEST_F(ButtonTest, TouchesFollowEveryChangeToTheUiBetweenThem) {
  GameObject& screen = Box("Screen", {0, 0}, {400, 400});
  MakeButton(ChildBox(screen, "Below", {0, 0}, {100, 100}));
  // Clears first, so the result holds the clicks of this one tap. Each check also leaves a target
  // list behind for the next change to make out of date.
  auto clicked = [&] {
    clicks.clear();
    Tap({50, 50});
    return clicks;
  };
  EXPECT_THAT(clicked(), ElementsAre("Below"));

  GameObject& above = ChildBox(screen, "Above", {0, 0}, {100, 100});
  EXPECT_THAT(clicked(), ElementsAre("Below"));  // no target on it yet
  MakeButton(above);
  EXPECT_THAT(clicked(), ElementsAre("Above"));

  // First sibling means drawn first, so Above drops beneath Below without any component having
  // changed.
  above.SetAsFirstSibling();
  EXPECT_THAT(clicked(), ElementsAre("Below"));
  above.SetAsLastSibling();

  // An image beside the buttons and on top of them takes the touch and has no button above it in
  // the hierarchy, hence no click.
  Image& glass = ChildBox(screen, "Glass", {0, 0}, {100, 100}).AddComponent<Image>();
  EXPECT_THAT(clicked(), IsEmpty());
  glass.raycastTarget = false;
  EXPECT_THAT(clicked(), ElementsAre("Above"));
  glass.raycastTarget = true;
  glass.gameObject().SetActive(false);
  EXPECT_THAT(clicked(), ElementsAre("Above"));
  glass.gameObject().SetActive(true);

  GameObject& hidden = Box("Hidden", {0, 0}, {400, 400});
  hidden.SetActive(false);
  // Glass is itself active and a target, but its new parent is not active, so it must drop out all
  // the same.
  glass.gameObject().SetParent(hidden);
  EXPECT_THAT(clicked(), ElementsAre("Above"));

  above.Destroy();
  EXPECT_THAT(clicked(), ElementsAre("Below"));

  // A new root is drawn over the Screen box, so Row covers Below from here on.
  GameObject& view = Box("List", {0, 0}, {400, 400});
  GameObject& row = ChildBox(view, "Row", {0, 0}, {100, 100});
  MakeButton(row);
  EXPECT_THAT(clicked(), ElementsAre("Row"));
  view.AddComponent<ScrollView>();  // now it clips: the row stays inside its viewport
  EXPECT_THAT(clicked(), ElementsAre("Row"));
  row.rect.anchoredPosition = {0, 500};  // scrolled out: the touch lands on the list itself
  EXPECT_THAT(clicked(), IsEmpty());
  // The copied button still records its click, so the copy carries the listener along. Above is
  // destroyed and Glass was moved away, which leaves Below as the copy's one button.
  GameObject::Instantiate(screen, scene);  // a copy of the screen on top
  EXPECT_THAT(clicked(), ElementsAre("Below"));
}

}  // namespace
}  // namespace quenvale
