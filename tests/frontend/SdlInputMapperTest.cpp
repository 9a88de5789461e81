/*
 * Hand-built SDL events go through the mapper into an Input, and the tests read back what a frame
 * then shows of them: touches, pointer, keys, text and wheel. Feed hands over one event; Frame
 * closes the running frame, opens the next and copies its touches. What was fed therefore shows
 * only after the next Frame call, and held fingers carry over from step to step within a test.
 */
#include "frontend/sdl/SdlInputMapper.h"

#include <cstring>

#include <SDL_touch.h>
#include <gtest/gtest.h>

namespace quenvale {
namespace {

// A window of 270x480 units drawn at 540x960 pixels (a high-density display).
class SdlInputMapperTest : public testing::Test {
 protected:
  SdlInputMapperTest() { mapper.SetMapping({{270.0f, 480.0f}, {540.0f, 960.0f}}); }

  // True means the mapper took the event as a kind of input, not that it had an effect: the
  // ignored events SDL makes up pass through here as well.
  void Feed(const SDL_Event& event) { EXPECT_TRUE(mapper.Handle(event)); }
  static SDL_Event Button(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
  }
  static SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
  }
  // SDL gives finger positions as fractions of the window, 0 to 1 with y downwards, unlike the
  // mouse's window units.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
  }
  static SDL_Event KeyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.repeat = repeat ? 1 : 0;
    return event;
  }
  // Runs one frame of input and returns its touches.
  std::vector<Touch> Frame() {
    // Ending comes first so that the new frame is still open on return, and a test can go on to
    // ask the input for its keys, text and pointer.
    input.EndFrame();
    input.BeginFrame();
    std::vector<Touch> touches;
    for (int i = 0; i < input.touchCount(); ++i)
      touches.push_back(input.GetTouch(i));
    return touches;
  }

  Input input;
  // Declared after the input it feeds, since members are built in this order.
  SdlInputMapper mapper{input};
};

TEST_F(SdlInputMapperTest, OneClickIsOneTapAtThePointerInScreenPixels) {
  Feed(Button(SDL_MOUSEBUTTONDOWN, 135, 120));
  Feed(Button(SDL_MOUSEBUTTONUP, 135, 120));
  std::vector<Touch> touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].fingerId, 0);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  // Scaled to the pixels and flipped: y grows upwards from the bottom.
  EXPECT_EQ(touches[0].position, glm::vec2(270.0f, 720.0f));
  // 135 x 2 = 270 across; 120 x 2 = 240 from the top is 960 - 240 = 720 from the bottom.
  EXPECT_EQ(input.mousePosition(), glm::vec2(270.0f, 720.0f));
  // Press and release were both fed before the first frame, yet the release waits for this one, so
  // a quick click still shows its Began.
  touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame().empty());
}

TEST_F(SdlInputMapperTest, MotionMovesOnlyAHeldButtonButAlwaysThePointer) {
  Feed(Motion(10, 470));
  EXPECT_TRUE(Frame().empty());
  EXPECT_EQ(input.mousePosition(), glm::vec2(20.0f, 20.0f));
  Feed(Button(SDL_MOUSEBUTTONDOWN, 10, 470));
  // Uses up the Began, so that the motion fed next shows as Moved.
  Frame();
  Feed(Motion(20, 460));
  std::vector<Touch> touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
  // From (20, 20) to (40, 960 - 920 = 40).
  EXPECT_EQ(touches[0].deltaPosition, glm::vec2(20.0f, 20.0f));
}

TEST_F(SdlInputMapperTest, EventsSdlMakesUpFromTheOtherPointerAreIgnored) {
  Feed(Button(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID));
  Feed(Motion(60, 60, SDL_TOUCH_MOUSEID));
  Feed(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  Feed(Button(SDL_MOUSEBUTTONDOWN, 50, 50, 0, SDL_BUTTON_RIGHT));
  EXPECT_TRUE(Frame().empty());
  EXPECT_EQ(mapper.fingersDown(), 0);
}

TEST_F(SdlInputMapperTest, RealTouchesGetTheLowestFreeFingerIds) {
  Feed(Button(SDL_MOUSEBUTTONDOWN, 0, 0));  // the mouse holds finger 0
  Feed(Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.75f));
  Feed(Finger(SDL_FINGERDOWN, 1002, 0.5f, 0.5f));
  std::vector<Touch> touches = Frame();
  ASSERT_EQ(touches.size(), 3u);
  EXPECT_EQ(touches[1].fingerId, 1);
  // 0.25 x 540 = 135, and 960 - 0.75 x 960 = 240.
  EXPECT_EQ(touches[1].position, glm::vec2(135.0f, 240.0f));
  EXPECT_EQ(touches[2].fingerId, 2);
  Feed(Finger(SDL_FINGERUP, 1001, 0.25f, 0.75f));
  // Lets the lifted finger's touch end before another takes its id.
  Frame();
  Feed(Finger(SDL_FINGERDOWN, 1003, 0.1f, 0.1f));
  touches = Frame();
  ASSERT_EQ(touches.size(), 3u);
  // The new finger stands last although its id is 1: the list is not sorted by id, as 2 comes
  // before it.
  EXPECT_EQ(touches.back().fingerId, 1) << "the freed id is taken again";
  EXPECT_EQ(mapper.fingersDown(), 3);
}

TEST_F(SdlInputMapperTest, CancelAllLetsGoOfEveryFinger) {
  Feed(Button(SDL_MOUSEBUTTONDOWN, 0, 0));
  Feed(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  Frame();
  mapper.CancelAll();
  std::vector<Touch> touches = Frame();
  ASSERT_EQ(touches.size(), 2u);
  for (const Touch& touch : touches)
    EXPECT_EQ(touch.phase, TouchPhase::Canceled);
  EXPECT_EQ(mapper.fingersDown(), 0);
  // A release after the cancel does not end anything twice.
  Feed(Button(SDL_MOUSEBUTTONUP, 0, 0));
  EXPECT_TRUE(Frame().empty());
}

TEST_F(SdlInputMapperTest, KeysMapToEscapeBackTextAndEditing) {
  Feed(KeyDown(SDLK_ESCAPE));
  Feed(KeyDown(SDLK_BACKSPACE));
  Feed(KeyDown(SDLK_KP_ENTER));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "é!");
  Feed(text);
  Frame();
  EXPECT_TRUE(input.GetKeyDown(Key::Escape));
  EXPECT_FALSE(input.GetBackKeyDown()) << "Escape is the desktop's key, not the phone's back key";
  EXPECT_TRUE(input.GetKeyDown(Key::Backspace));
  EXPECT_TRUE(input.GetKeyDown(Key::Enter));
  EXPECT_EQ(input.textInput(), "é!");
  Feed(KeyDown(SDLK_AC_BACK, true));  // a held back key acts once
  Frame();
  EXPECT_FALSE(input.GetBackKeyDown());
  Feed(KeyDown(SDLK_AC_BACK));
  Frame();
  EXPECT_TRUE(input.GetBackKeyDown());
  // Nor does the phone's back key count as Escape.
  EXPECT_FALSE(input.GetKeyDown(Key::Escape));
  Feed(KeyDown(SDLK_ESCAPE, true));  // nor does a held Escape repeat
  Frame();
  EXPECT_FALSE(input.GetKeyDown(Key::Escape));
  // Held Backspace repeats, each repeat one more press of the frame.
  Feed(KeyDown(SDLK_BACKSPACE));
  Feed(KeyDown(SDLK_BACKSPACE, true));
  Frame();
  EXPECT_EQ(input.KeyPressCount(Key::Backspace), 2);
}

TEST_F(SdlInputMapperTest, WheelScrollsAndOtherEventsAreNotInput) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // Only the precise amount is set, so the expected 1.5 can't come from the whole-step field,
  // which stays 0; the flipped direction turns its sign.
  wheel.wheel.preciseY = 1.5f;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Feed(wheel);
  Frame();
  EXPECT_FLOAT_EQ(input.scrollDelta(), -1.5f);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Asked directly, because Feed expects true.
  EXPECT_FALSE(mapper.Handle(quit));
}

}  // namespace
}  // namespace quenvale
