/*
 * Feeds finger, key, text and scroll events to an Input and checks what it shows in each frame.
 * Events fed between frames stay pending until BeginFrame makes them visible, and EndFrame closes
 * the frame before the next ones are fed. One table-driven test replays event lists and compares
 * the touches of each frame as text, which shows how several events for one finger spread over
 * later frames. The other tests follow positions and one-frame values directly.
 */
#include "platform/runtime/Input.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace quenvale {
namespace {

// One scripted event for a finger. The position matters for Press and Move only; Release and
// Cancel pass just the finger.
struct Feed {
  enum Kind { Press, Move, Release, Cancel } kind;
  int finger;
  glm::vec2 position{0.0f};
};

const char* PhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "Began";
    case TouchPhase::Moved:
      return "Moved";
    case TouchPhase::Stationary:
      return "Stationary";
    case TouchPhase::Ended:
      return "Ended";
    case TouchPhase::Canceled:
      return "Canceled";
  }
  return "?";
}

// "0:Began 1:Moved": the touches of the current frame.
std::string Touches(const Input& input) {
  // Touches are joined in index order, so an expected string also fixes the order of the fingers.
  // A frame without touches gives the empty string.
  std::string out;
  for (int i = 0; i < input.touchCount(); ++i) {
    const Touch& t = input.GetTouch(i);
    out += (out.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" + PhaseName(t.phase);
  }
  return out;
}

void Apply(Input& input, const Feed& feed) {
  switch (feed.kind) {
    case Feed::Press:
      input.PressFinger(feed.finger, feed.position);
      break;
    case Feed::Move:
      input.MoveFinger(feed.finger, feed.position);
      break;
    case Feed::Release:
      input.ReleaseFinger(feed.finger);
      break;
    case Feed::Cancel:
      input.CancelFinger(feed.finger);
      break;
  }
}

// The expected list may be longer than the fed one: the extra frames receive nothing and show how
// pending phases drain and when a finger disappears.
struct PhaseCase {
  const char* name;
  std::vector<std::vector<Feed>> fedBeforeFrame;  // frame i gets the events of entry i (none past the end)
  std::vector<std::string> expected;              // touches seen during each frame
};

class TouchPhaseTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(TouchPhaseTest, EachFingerChangesPhaseAtMostOncePerFrame) {
  Input input;
  const PhaseCase& c = GetParam();
  // Runs for as many frames as are expected, feeding each frame's events before it begins, since
  // BeginFrame is what takes them in.
  for (std::size_t frame = 0; frame < c.expected.size(); ++frame) {
    if (frame < c.fedBeforeFrame.size()) {
      for (const Feed& feed : c.fedBeforeFrame[frame])
        Apply(input, feed);
    }
    input.BeginFrame();
    EXPECT_EQ(Touches(input), c.expected[frame]) << "frame " << frame;
    input.EndFrame();
  }
}

// Presses land at the default position (0, 0), so the move to (5, 5) is a real change of place.
constexpr Feed P0{Feed::Press, 0}, P1{Feed::Press, 1}, M0{Feed::Move, 0, {5, 5}}, R0{Feed::Release, 0},
    R1{Feed::Release, 1}, C0{Feed::Cancel, 0};

// A finger shows one phase per frame and the rest wait. Two quick taps fed at once are P0 R0 P0 R0
// and take four frames, Began, Ended, Began, Ended, then an empty one. Repeated moves merge
// instead: three M0 give a single Moved, then Stationary.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TouchPhaseTest,
    ::testing::Values(
        PhaseCase{"PressAndReleaseInOneFrame", {{P0, R0}}, {"0:Began", "0:Ended", ""}},
        PhaseCase{"HoldThenRelease", {{P0}, {}, {R0}}, {"0:Began", "0:Stationary", "0:Ended", ""}},
        PhaseCase{"Cancel", {{P0}, {C0}}, {"0:Began", "0:Canceled", ""}},
        PhaseCase{"MovesMerge", {{P0}, {M0, M0, M0}}, {"0:Began", "0:Moved", "0:Stationary"}},
        PhaseCase{"MoveThenReleaseInOneFrame", {{P0}, {M0, R0}}, {"0:Began", "0:Moved", "0:Ended", ""}},
        PhaseCase{"PressAndMoveInOneFrame", {{P0, M0}}, {"0:Began", "0:Moved", "0:Stationary"}},
        PhaseCase{"TwoQuickTaps", {{P0, R0, P0, R0}}, {"0:Began", "0:Ended", "0:Began", "0:Ended", ""}},
        PhaseCase{
            "TwoFingers", {{P0, P1}, {R0}, {R1}}, {"0:Began 1:Began", "0:Ended 1:Stationary", "1:Ended", ""}},
        PhaseCase{"ReleaseOfAnUnknownFingerIsIgnored", {{R1}, {P0, R1}}, {"", "0:Began", "0:Stationary"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputTest, PositionsDeltasAndPointerFollowTheFinger) {
  Input input;
  input.PressFinger(3, {100.0f, 200.0f});
  input.BeginFrame();
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(100.0f, 200.0f));
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0.0f));
  EXPECT_EQ(input.mousePosition(), glm::vec2(100.0f, 200.0f));
  input.EndFrame();

  input.MoveFinger(3, {110.0f, 200.0f});
  input.MoveFinger(3, {130.0f, 190.0f});
  input.BeginFrame();
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(130.0f, 190.0f));
  // Both moves fall in one frame, so the delta spans them: 130 - 100 = 30 and 190 - 200 = -10,
  // measured from the last frame's position and not from the step in between.
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(30.0f, -10.0f));
  EXPECT_EQ(input.mousePosition(), glm::vec2(130.0f, 190.0f));
  input.EndFrame();

  // The finger is still down but did not move. Setting the pointer changes mousePosition alone and
  // leaves the touch with a zero delta.
  input.SetPointer({5.0f, 6.0f});
  input.BeginFrame();
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0.0f));
  EXPECT_EQ(input.mousePosition(), glm::vec2(5.0f, 6.0f));
  EXPECT_THROW(input.GetTouch(1), std::out_of_range);
  EXPECT_THROW(input.GetTouch(-1), std::out_of_range);
}

TEST(InputTest, KeysTextAndScrollLastOneFrame) {
  Input input;
  input.PressBack();
  input.TypeText("Ab");
  // Text typed in several calls before a frame is joined in order, not replaced by the last call.
  input.TypeText("\xC3\xA9");  // UTF-8 e-acute
  input.PressKey(Key::Backspace);
  input.Scroll(1.5f);
  EXPECT_FALSE(input.GetBackKeyDown());  // not before the frame begins

  input.BeginFrame();
  EXPECT_TRUE(input.GetBackKeyDown());
  EXPECT_EQ(input.textInput(), "Ab\xC3\xA9");
  EXPECT_TRUE(input.GetKeyDown(Key::Backspace));
  EXPECT_FALSE(input.GetKeyDown(Key::Enter));
  EXPECT_FLOAT_EQ(input.scrollDelta(), 1.5f);
  input.EndFrame();

  // Nothing was fed since the last frame, so each value must be back at its empty state.
  input.BeginFrame();
  EXPECT_FALSE(input.GetBackKeyDown());
  EXPECT_EQ(input.textInput(), "");
  EXPECT_FALSE(input.GetKeyDown(Key::Backspace));
  EXPECT_FLOAT_EQ(input.scrollDelta(), 0.0f);
}

}  // namespace
}  // namespace quenvale
