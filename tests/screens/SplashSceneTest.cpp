#include "screens/SplashScene.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "art/IntroAnimation.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "numbers/BigRational.h"
#include "platform/render/VideoPlayer.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Image.h"
#include "server/Leaderboard.h"
#include "support/GameFixture.h"
#include "support/RecordingAudioOutput.h"

namespace quenvale {
namespace {

using testing::GameFixture;

constexpr int kNone = -1;

// The game scene's cover as it started: white after a white hand-over, otherwise gone at once.
bool CoverIsWhite(GameFixture& fixture) {
  const GameObject* cover = fixture.game().SplashImage;
  const Image* image = cover ? cover->GetComponent<Image>() : nullptr;
  return cover && cover->activeSelf() && image && image->color.a > 0.9f && image->color.r == 1.0f;
}

// What one frame of the app left behind.
struct FrameState {
  int frame = 0;
  double videoTime = 0.0;
  bool splashThere = false;  // the splash scene still exists after the frame
  bool loading = false;      // the game scene's load has begun
  bool sceneChanged = false;
  bool logo = false;
  float volume = 0.0f;
  bool gameLoaded = false;
  bool untilWhite = false;
  bool coverWhite = false;  // the game scene's cover, in the frame the game scene started in
};

// The app opened with its intro on a fresh, consented device, frame by frame.
class SplashRun {
 public:
  explicit SplashRun(bool soundsOn = true, int hapticStored = kNone) : fixture_(Options()) {
    fixture_.audio = &audio;
    fixture_.beforeStart = [soundsOn, hapticStored](SecureStore& store, PlainStore&) {
      if (!soundsOn)
        store.SetInt(keys::SOUNDS_ENABLED, 0);
      if (hapticStored != kNone)
        store.SetInt(keys::HAPTIC_ENABLED, hapticStored);
    };
  }

  GameFixture& fixture() { return fixture_; }
  SplashScene* splash() {
    Scene* scene = fixture_.engine().sceneManager().GetSceneByBuildIndex(SplashScene::kSplashSceneBuildIndex);
    GameObject* root = scene ? scene->FindRoot("SplashScene") : nullptr;
    return root ? root->GetComponent<SplashScene>() : nullptr;
  }

  // Starts the app (its first frame) and runs frames until the splash scene is gone, touching the screen
  // in the first frame whose video time reaches touchAt (when given).
  void Run(std::optional<double> touchAt = std::nullopt) {
    fixture_.Start();
    Record();
    bool touched = false;
    bool released = false;
    while (frames.back().splashThere && frames.size() < 600) {
      Input& input = fixture_.engine().input();
      if (touched && !released) {
        input.ReleaseFinger(0);
        released = true;
      }
      float dt = GameFixture::kDt;
      // At 60 frames a second the first frame of 3.25 s of video starts loading by itself, so a touch
      // after that comes in a frame that jumps there (a hitch).
      const double next = frames.back().videoTime + dt;
      if (touchAt && !touched && (next >= *touchAt || next >= SplashScene::kWhiteTime)) {
        input.PressFinger(0, fixture_.engine().screenSize() * 0.5f);
        touched = true;
        dt = static_cast<float>(*touchAt - frames.back().videoTime);
      }
      fixture_.Frames(1, dt);
      Record();
    }
  }

  // Index of the first frame for which the test holds, or kNone.
  template <class Test>
  int First(const Test& test) const {
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (test(frames[i]))
        return static_cast<int>(i);
    }
    return kNone;
  }

  std::vector<FrameState> frames;
  testing::RecordingAudioOutput audio;

 private:
  static GameFixture::Options Options() {
    GameFixture::Options options;
    options.intro = true;
    return options;
  }

  void Record() {
    FrameState state;
    state.frame = static_cast<int>(fixture_.engine().time().frameCount);
    if (SplashScene* s = splash()) {
      state.splashThere = true;
      state.videoTime = s->TheVideoPlayer->time();
      state.loading = s->asyncLoad != nullptr;
      state.sceneChanged = s->sceneChanged;
      state.logo = s->Vostrel && s->Vostrel->activeInHierarchy();
      state.volume = s->TheVideoPlayer->GetDirectAudioVolume(0);
    } else if (!frames.empty()) {
      state.videoTime = frames.back().videoTime;
    }
    const Scene* game =
        fixture_.engine().sceneManager().GetSceneByBuildIndex(SplashScene::kGameSceneBuildIndex);
    state.gameLoaded = game && game->isLoaded();
    state.untilWhite = fixture_.process().UntilWhite;
    if (state.gameLoaded && GameManager::Instance)
      state.coverWhite = CoverIsWhite(fixture_);
    frames.push_back(state);
  }

  GameFixture fixture_;
};

struct SplashCase {
  const char* name;
  std::optional<double> touchAt;
  bool soundsOn;
  int hapticStored;
  bool untilWhite;  // at the hand-over
  int mediumHaptics;
};

class SplashTable : public ::testing::TestWithParam<SplashCase> {};

TEST_P(SplashTable, LoadsActivatesFadesAndUnloadsOnTime) {
  const SplashCase& c = GetParam();
  SplashRun run(c.soundsOn, c.hapticStored);
  run.Run(c.touchAt);
  const std::vector<FrameState>& f = run.frames;
  ASSERT_FALSE(f.back().splashThere) << "the splash scene unloads itself";

  const int load = run.First([](const FrameState& s) { return s.loading; });
  const int changed = run.First([](const FrameState& s) { return s.sceneChanged; });
  const int game = run.First([](const FrameState& s) { return s.gameLoaded; });
  const int gone = run.First([](const FrameState& s) { return !s.splashThere; });
  ASSERT_NE(load, kNone);
  ASSERT_NE(changed, kNone);
  ASSERT_NE(game, kNone);
  ASSERT_GT(load, 0);

  // The logo shows 0.35 s after the intro starts playing.
  const int logo = run.First([](const FrameState& s) { return s.logo; });
  ASSERT_NE(logo, kNone);
  EXPECT_NEAR(f[logo].videoTime, 0.35, 1.5 * GameFixture::kDt);

  if (c.touchAt) {
    // Loading begins in the touch's frame; the game scene may activate as soon as the load is ready (one
    // frame later) and runs in the frame after that.
    EXPECT_NEAR(f[load].videoTime, *c.touchAt, 1e-4);
    EXPECT_EQ(changed, load + 1);
  } else {
    // Loading begins in the first frame of 3.25 s of video, with the logo hidden; the hand-over waits
    // until the video is past 3.5 s.
    EXPECT_GE(f[load].videoTime, SplashScene::kWhiteTime);
    EXPECT_LT(f[load - 1].videoTime, SplashScene::kWhiteTime);
    EXPECT_FALSE(f[load].logo);
    EXPECT_GT(f[changed].videoTime, SplashScene::kHandOverTime);
    EXPECT_LE(f[changed - 1].videoTime, SplashScene::kHandOverTime);
  }
  EXPECT_EQ(game, changed + 1);
  EXPECT_EQ(f[changed].untilWhite, c.untilWhite);
  EXPECT_EQ(f[game].coverWhite, c.untilWhite) << "the game scene read the hand-over as it loaded";
  EXPECT_EQ(static_cast<int>(run.fixture().haptics.played.size()), c.mediumHaptics);
  for (HapticType played : run.fixture().haptics.played)
    EXPECT_EQ(played, HapticType::Medium);

  const testing::RecordingAudioOutput::Voice* sound = run.audio.Find(IntroAnimation::kClip);
  ASSERT_NE(sound, nullptr);
  if (c.soundsOn) {
    // 0.01 less in every frame from the one loading began in: silent in the 100th, at whose end the
    // splash scene is gone.
    EXPECT_FLOAT_EQ(sound->volumes.front(), 1.0f);
    EXPECT_NEAR(f[load].volume, 0.99f, 1e-5f);
    EXPECT_NEAR(f[load + 49].volume, 0.5f, 1e-4f);
    EXPECT_NEAR(f[load + 98].volume, 0.01f, 1e-4f);
    EXPECT_EQ(sound->volumes.back(), 0.0f);
    EXPECT_EQ(gone, load + 99);
  } else {
    // Muted from the start; unloaded in the frame after the hand-over.
    for (float volume : sound->volumes)
      EXPECT_EQ(volume, 0.0f);
    EXPECT_EQ(f[load].volume, 0.0f);
    EXPECT_EQ(gone, changed + 1) << "the unload is asked for in the frame after, and done at its end";
  }
  EXPECT_FALSE(sound->playing) << "the intro's sound ends with the splash scene";
  run.fixture().Wait(0.6f);
  EXPECT_FALSE(run.fixture().game().SplashImage->activeSelf()) << "the cover has faded and gone";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SplashTable,
    ::testing::Values(SplashCase{"TouchAtOneSecond", 1.0, true, kNone, false, 1},
                      SplashCase{"TouchAfterTheWhite", 3.3, true, kNone, true, 1},
                      SplashCase{"NoTouch", std::nullopt, true, kNone, true, 0},
                      SplashCase{"SoundsOff", 1.0, false, kNone, false, 1},
                      SplashCase{"TouchWithVibrationOff", 1.0, true, 0, false, 0},
                      SplashCase{"SoundsOffNoTouch", std::nullopt, false, kNone, true, 0}),
    [](const ::testing::TestParamInfo<SplashCase>& info) { return std::string(info.param.name); });

TEST(SplashReset, ClearsTheProgressInOneGoBeforeTheGameSceneReadsIt) {
  SplashRun run;  // a new run of the app, which has heard of no round yet
  run.fixture().beforeStart = [](SecureStore& store, PlainStore&) {
    for (int item = 0; item <= keys::kLastItemIndex; ++item)
      store.SetInt(keys::ItemLevel(item), item + 1);
    store.SetString(keys::TotalPaperCount, "123456789");
    store.SetString(keys::OverallPaperCount, "987654321");
    store.SetString(keys::OLD, "987654321");
    store.SetInt(keys::Last_Stellix_Event_Counter, 11);
    store.SetInt(keys::Last_Running_Version, keys::kCurrentDataVersion);
    store.SetInt(keys::Active_Background_Index, 2);
    store.SetString(keys::UniquePlayerID, "e2b7c1d0-8f4a-4e59-9b1c-3f6a2d8e7a41");
    store.SetInt(keys::RESET, 1);
    store.SetInt(keys::Pending_Stellix_Event_Counter, 12);
  };
  run.Run(1.0);

  SecureStore& store = run.fixture().secure();
  for (int item = 0; item <= keys::kLastItemIndex; ++item)
    EXPECT_EQ(store.GetInt(keys::ItemLevel(item), -1), 0) << keys::ItemLevel(item);
  EXPECT_EQ(store.GetString(keys::TotalPaperCount), "0");
  EXPECT_EQ(store.GetString(keys::OverallPaperCount), "0");
  EXPECT_EQ(store.GetString(keys::OLD), "0");
  EXPECT_EQ(store.GetInt(keys::Last_Stellix_Event_Counter), 12) << "the round stored with the mark";
  EXPECT_FALSE(store.HasKey(keys::Pending_Stellix_Event_Counter)) << "the reset is done";
  EXPECT_EQ(store.GetInt(keys::Active_Background_Index), 2) << "nothing else is reset";
  EXPECT_EQ(store.GetString(keys::UniquePlayerID), "e2b7c1d0-8f4a-4e59-9b1c-3f6a2d8e7a41");

  // The game scene started from the cleared store.
  const GameManager& game = run.fixture().game();
  EXPECT_EQ(game.totalToiletPaperCount, BigRational(0));
  EXPECT_EQ(game.overallToiletPaperCount, BigRational(0));
  for (int item = 0; item <= keys::kLastItemIndex; ++item)
    EXPECT_EQ(game.shop().Level(item), 0) << item;
}

TEST(SplashReset, WithoutTheMarkOrAfterTheResetNothingIsReset) {
  struct Case {
    const char* what;
    int mark;
  };
  // A mark without the round joined is one whose reset was done: the app ended before the game scene
  // cleared it. So is an earlier version's mark, which that version's intro acted on within a frame.
  for (const Case& c : {Case{"no mark", kNone}, Case{"the reset done, the mark left", 1}}) {
    SCOPED_TRACE(c.what);
    SplashRun run;
    run.fixture().beforeStart = [c](SecureStore& store, PlainStore&) {
      store.SetInt(keys::ItemLevel(3), 4);
      store.SetString(keys::TotalPaperCount, "77");
      store.SetInt(keys::Last_Stellix_Event_Counter, 12);
      if (c.mark != kNone)
        store.SetInt(keys::RESET, c.mark);
    };
    run.Run(1.0);
    EXPECT_EQ(run.fixture().secure().GetInt(keys::ItemLevel(3)), 4);
    EXPECT_EQ(run.fixture().secure().GetInt(keys::Last_Stellix_Event_Counter), 12);
    EXPECT_EQ(run.fixture().game().shop().Level(3), 4);
    EXPECT_GE(run.fixture().game().totalToiletPaperCount, BigRational(77)) << "and has produced since";
    EXPECT_EQ(run.fixture().secure().GetInt(keys::RESET, 0), 0) << "the game scene took the mark";
  }
}

TEST(SplashLogo, ALogoDestroyedBeforeItsDelayedHideLeavesTheHandOverAlone) {
  SplashRun run;
  run.fixture().Start();
  run.fixture().Wait(0.5f);
  SplashScene* splash = run.splash();
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(splash->Vostrel && splash->Vostrel->activeInHierarchy());
  splash->Vostrel->Destroy();
  run.fixture().Frames(1);
  EXPECT_FALSE(splash->Vostrel);
  splash->DisableImage();
  run.fixture().Wait(5.0f);
  EXPECT_EQ(run.splash(), nullptr) << "the intro ran its course and handed over";
  EXPECT_NE(GameManager::Instance, nullptr);
}

}  // namespace
}  // namespace quenvale
