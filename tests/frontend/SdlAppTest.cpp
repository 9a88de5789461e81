/*
 * Drives the app one frame at a time and checks how window events reach the engine. A test puts an
 * event into SDL's queue or changes the engine, calls Frame, and then reads the engine's state,
 * the pause counter or the return value, which turns false when the app is to end. Nothing is
 * expected to change before that Frame.
 */
#include "frontend/sdl/SdlApp.h"

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"

namespace quenvale {
namespace {

// Counts the pause and resume calls the engine makes, as the game saves on them.
class PauseCounter : public ComponentBase<PauseCounter> {
 public:
  void OnApplicationPause(bool paused) override { (paused ? pauses : resumes)++; }
  int pauses = 0;
  int resumes = 0;
};

// The app in SDL's offscreen video: a real window and renderer without a display.
class SdlAppTest : public testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its driver when the video starts, so the hint has to come before the app is made.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    engine.log().SetSilent(true);
    try {
      app = std::make_unique<SdlApp>(engine);
    } catch (const SdlError& e) {
      // A skip here leaves app and counter null; the test body does not run, but TearDown still
      // does.
      GTEST_SKIP() << "no window here: " << e.what();
    }
    Scene& scene = engine.sceneManager().CreateScene("test");
    counter = &scene.CreateRoot("Counter").AddComponent<PauseCounter>();
  }
  void TearDown() override {
    // The window and renderer have to go before the video they belong to is shut down.
    app.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Push(Uint8 windowEvent) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = windowEvent;
    event.window.windowID = SDL_GetWindowID(app->window());
    // SDL copies the event into its queue, so the local one may end here.
    SDL_PushEvent(&event);
  }

  // Declared before app, so the engine outlives the app that uses it.
  Engine engine;
  std::unique_ptr<SdlApp> app;
  PauseCounter* counter = nullptr;
};

TEST_F(SdlAppTest, OpensAPortraitWindowAndTellsTheEngineItsSize) {
  EXPECT_TRUE(app->softwareRenderer()) << "the offscreen driver draws in software";
  EXPECT_EQ(engine.screenSize(), glm::vec2(540.0f, 960.0f));
  EXPECT_TRUE(app->Frame(1.0f / 60.0f));
  EXPECT_EQ(engine.time().frameCount, 1u);
}

TEST_F(SdlAppTest, ResizingUpdatesTheScreenAndCallsTheHook) {
  int resized = 0;
  app->onScreenResized = [&] { ++resized; };
  SDL_SetWindowSize(app->window(), 600, 1000);
  app->Frame(1.0f / 60.0f);
  EXPECT_EQ(engine.screenSize(), glm::vec2(600.0f, 1000.0f));
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(app->input().mapping().outputSize, glm::vec2(600.0f, 1000.0f));
}

TEST_F(SdlAppTest, LosingFocusPausesAndRegainingItResumes) {
  Push(SDL_WINDOWEVENT_FOCUS_LOST);
  app->Frame(1.0f / 60.0f);
  EXPECT_TRUE(engine.paused());
  // Taken after the pausing frame, so only the next one is judged: Frame still runs and handles
  // events, but the engine takes no step.
  const auto frames = engine.time().frameCount;
  app->Frame(1.0f / 60.0f);
  EXPECT_EQ(engine.time().frameCount, frames) << "no steps in the background";
  Push(SDL_WINDOWEVENT_FOCUS_GAINED);
  app->Frame(1.0f / 60.0f);
  EXPECT_FALSE(engine.paused());
  EXPECT_EQ(counter->pauses, 1);
  EXPECT_EQ(counter->resumes, 1);
}

TEST_F(SdlAppTest, ComingBackDoesNotResumeWhatTheGameItselfPaused) {
  // No focus was lost here, so the app has no pause of its own to undo when the focus arrives.
  engine.Pause();
  Push(SDL_WINDOWEVENT_FOCUS_GAINED);
  app->Frame(1.0f / 60.0f);
  EXPECT_TRUE(engine.paused());
}

TEST_F(SdlAppTest, ClosingTheWindowPausesFirstSoTheGameSaves) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(app->Frame(1.0f / 60.0f));
  EXPECT_TRUE(app->ended());
  // The pause has to reach the components within the same Frame that returns false, as no later
  // frame would deliver it.
  EXPECT_EQ(counter->pauses, 1);
}

TEST_F(SdlAppTest, ALostRendererMakesItsPicturesAgain) {
  SDL_Event reset{};
  reset.type = SDL_RENDER_DEVICE_RESET;
  // Only the event is simulated. The screenshot afterwards shows that a frame can still be drawn
  // and read back.
  SDL_PushEvent(&reset);
  EXPECT_TRUE(app->Frame(1.0f / 60.0f));
  std::string error;
  EXPECT_TRUE(app->SaveScreenshot(std::filesystem::temp_directory_path() / "quenvale-reset-test.png", error))
      << error;
  std::filesystem::remove(std::filesystem::temp_directory_path() / "quenvale-reset-test.png");
}

TEST_F(SdlAppTest, TheGameQuittingEndsTheApp) {
  engine.RequestQuit();
  EXPECT_FALSE(app->Frame(1.0f / 60.0f));
}

TEST_F(SdlAppTest, TypingIsOnWhileAnInputFieldHasTheFocus) {
  Scene& scene = *engine.sceneManager().GetSceneByName("test");
  GameObject& canvas = scene.CreateRoot("Canvas");
  canvas.AddComponent<UiEvents>();
  GameObject& field = canvas.CreateChild("Name");
  field.CreateChild("Text").AddComponent<Text>();
  InputField& input = field.AddComponent<InputField>();
  app->Frame(1.0f / 60.0f);
  // SDL 2 turns text input on by itself when its video starts without an on-screen keyboard, so
  // this also checks that the app turns it off.
  EXPECT_FALSE(SDL_IsTextInputActive());
  input.Focus();
  app->Frame(1.0f / 60.0f);
  EXPECT_TRUE(SDL_IsTextInputActive());
  input.Unfocus();
  app->Frame(1.0f / 60.0f);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
}  // namespace quenvale
