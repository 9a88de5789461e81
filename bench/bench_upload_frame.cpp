// The frames of an upload in a game well under way: the real game scene, headless, with the libcurl client
// against a loopback server that answers every upload with a rank. Side by side, each over the same cycle
// of play:
//   upload_frame  the five-second tick's frame, in which the game builds its packet (sealed store reads,
//                 the save and the floor in one commit, the integrity code, the JSON) and posts it (gzip
//                 and the transfer's set-up);
//   send_frame    the next frame, whose Poll sends the request;
//   plain_frame   a frame of the same play with no request due or in flight.
// TickAsPlayed times the tick's frame as a player gets it: 300 frames of tapping between ticks, the tick
// firing by itself. BuildPacket and SaveGameState time the packet (with its save) and a save alone, called
// between frames. Every answer is taken in before the next cycle begins. Each row gives the median, 99th
// percentile and slowest in wall time, and the main thread's own CPU time.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "HeadlessGame.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "platform/LoopbackHttpServer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Input.h"
#include "platform/services/CurlHttpClient.h"
#include "platform/storage/SecureStore.h"
#include "scene/GameScene.h"
#include "scene/GameServices.h"
#include "wire/BuiltInBalance.h"
#include "wire/Records.h"

namespace quenvale {
namespace {

using test::LoopbackHttpServer;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;

// How long something took, in seconds: in wall time, and in the main thread's own CPU time.
struct Span {
  double wall = 0.0;
  double cpu = 0.0;
};

class Stopwatch {
 public:
  Span Stop() const {
    return {std::chrono::duration<double>(Clock::now() - wall_).count(), bench::ThreadCpuSeconds() - cpu_};
  }

 private:
  Clock::time_point wall_ = Clock::now();
  double cpu_ = bench::ThreadCpuSeconds();
};

// Frames after an answer before a plain frame: the live rank's background grows over 30 of them.
constexpr int kFramesAfterAnswer = 32;

std::string UploadAnswer() {
  GameStateResponse answer;
  answer.CurrentTimeMillis = 1'750'000'000'000;
  answer.PlayerRank = 4812;
  answer.LiveRankText = "#4,812";
  return WriteGameStateResponse(answer);
}

constexpr const char* kBasePath = "/backend/quenvale";

LoopbackHttpServer::Options GameServer() {
  // Anything the game does not ask in this run is refused the way the server refuses.
  const std::string base = kBasePath;
  return LoopbackHttpServer::Answering(200, "server_error")
      .WithBodyFor(base + ServerTraffic::GET_BALANCE, BuiltInBalanceText())
      .WithBodyFor(base + ServerTraffic::UPLOAD_SAVE, UploadAnswer());
}

// A save of a few hours' play: the first rows of the shop bought up, helper hands, amounts of 34 digits.
void SeedMidGame(SecureStore& store) {
  store.SetInt(keys::ItemLevel(0), 40);
  store.SetInt(keys::ItemLevel(1), 120);
  for (int item = 2; item < 24; ++item)
    store.SetInt(keys::ItemLevel(item), 150 - 6 * item);
  store.SetString(keys::TotalPaperCount, "4213370912345678901234567890123456.5");
  store.SetString(keys::OverallPaperCount, "9876543210987654321098765432109876.25");
  store.SetString(keys::Overall_Playtime, "12345.678");
  store.SetString(keys::Country_Code, "DE");
  store.plain().SetString(keys::PlayerName, "Rollmeister");
}

// The game against its loopback server, on a fresh data folder that goes with it.
class UploadingGame {
 public:
  UploadingGame()
      : server_(GameServer()),
        folder_(std::filesystem::temp_directory_path() /
                ("quenvale-bench-upload-" + std::to_string(::getpid()))) {
    services_ = std::make_unique<GameServices>(folder_.path);
    services_->LoadWordLists(services_->assets.wordLists);
    engine_ = std::make_unique<Engine>(1);
    bench::PrepareHeadlessGame(*services_, *engine_);
    SeedMidGame(*services_->secure);
    CurlHttpSettings settings;
    settings.allowPlainHttp = true;
    client_ = std::make_unique<CurlHttpClient>(*engine_, settings);
    engine_->SetService<IHttpClient>(client_.get());
    services_->process.SERVER_IP = server_.Url(kBasePath);
    const auto listsDue = Clock::now() + std::chrono::seconds(10);
    while (!services_->profanityFilter.IsReady()) {
      if (Clock::now() > listsDue)
        throw std::runtime_error("the word lists did not load");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    InstallGameScene(*engine_);
    engine_->Step(kDt);
    roll_ = game().toiletPaperScreenPosition;
    // Ten seconds of tapping: the start-up balance exchange, the upload that follows its answer and the
    // ticks after it; the amounts take on the fractions of production.
    for (int i = 0; i < 600; ++i) {
      Frame();
      if (i % 60 == 0)
        Settle();
    }
    Settle();
    if (game().firstBalanceResponse || game().CheckOfflineEarnings ||
        game().traffic()->gameStateUploadsPosted() == 0)
      throw std::runtime_error("the game did not reach its uploads");
  }
  ~UploadingGame() {
    // The scene and its requests go before the client that steps them, the client before its engine.
    engine_->sceneManager().UnloadAll();
    client_.reset();
    engine_.reset();
    services_.reset();
  }
  UploadingGame(const UploadingGame&) = delete;
  UploadingGame& operator=(const UploadingGame&) = delete;

  GameManager& game() const { return *GameManager::Instance; }
  const LoopbackHttpServer& server() const { return server_; }

  // One frame with a new touch on the roll: two fingers take turns.
  Span Frame() {
    const int down = frame_ % 2;
    engine_->input().ReleaseFinger(1 - down);
    engine_->input().PressFinger(down, roll_);
    const Stopwatch stopwatch;
    engine_->Step(kDt);
    ++frame_;
    return stopwatch.Stop();
  }

  // Frames until no request is in flight and every answer was handled; at most two seconds.
  void Settle() {
    const auto due = Clock::now() + std::chrono::seconds(2);
    while (game().RequestsInFlight() > 0) {
      if (Clock::now() > due)
        throw std::runtime_error("an exchange did not end within two seconds");
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      Frame();
    }
  }

  struct Cycle {
    Span upload;
    Span send;
    Span plain;
  };
  // The five-second tick made due, its frame, the frame that sends, the answer taken in, and a plain frame.
  Cycle UploadCycle() {
    Cycle times;
    const int uploads = game().traffic()->gameStateUploadsPosted();
    game().gameStateUpdateTimer = GameManager::SERVER_POST_INTERVALL;
    times.upload = Frame();
    if (game().traffic()->gameStateUploadsPosted() != uploads + 1)
      throw std::runtime_error("the tick posted no upload");
    times.send = Frame();
    Settle();
    for (int i = 0; i < kFramesAfterAnswer; ++i)
      Frame();
    times.plain = Frame();
    return times;
  }

  // Frames of play until the five-second tick fires by itself; the tick's frame.
  Span TickAsPlayed() {
    const int uploads = game().traffic()->gameStateUploadsPosted();
    for (int i = 0; i < 400; ++i) {
      const Span span = Frame();
      if (game().traffic()->gameStateUploadsPosted() != uploads) {
        Settle();
        return span;
      }
    }
    throw std::runtime_error("no tick in 400 frames");
  }

 private:
  LoopbackHttpServer server_;
  bench::DataFolder folder_;
  std::unique_ptr<GameServices> services_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<CurlHttpClient> client_;
  glm::vec2 roll_{0.0f};
  long frame_ = 0;
};

void ReportFrames(benchmark::State& state, const std::vector<Span>& spans, const UploadingGame& game) {
  if (spans.empty())
    return;
  std::vector<double> wall;
  std::vector<double> cpu;
  for (const Span& span : spans) {
    wall.push_back(span.wall * 1e6);
    cpu.push_back(span.cpu * 1e6);
  }
  state.counters["median_us"] = bench::Percentile(wall, 0.5);
  state.counters["p99_us"] = bench::Percentile(wall, 0.99);
  state.counters["max_us"] = bench::Percentile(wall, 1.0);
  state.counters["cpu_median_us"] = bench::Percentile(cpu, 0.5);
  state.counters["cpu_p99_us"] = bench::Percentile(cpu, 0.99);
  const std::vector<test::ReceivedRequest> requests = game.server().requests();
  state.counters["requests"] = static_cast<double>(requests.size());
  state.counters["connections"] = game.server().accepted();
  if (!requests.empty())
    state.counters["sent_bytes"] = static_cast<double>(requests.back().body.size());
}

// Runs body once per iteration with the game; body gives the span the iteration counts, in wall time.
template <class Body>
void TimeFrames(benchmark::State& state, Body body) {
  try {
    UploadingGame game;
    std::vector<Span> spans;
    for (auto _ : state) {
      const Span span = body(game);
      state.SetIterationTime(span.wall);
      spans.push_back(span);
    }
    ReportFrames(state, spans, game);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

enum class CycleFrame { Upload, Send, Plain };

void BM_UploadCycle(benchmark::State& state, CycleFrame frame) {
  TimeFrames(state, [frame](UploadingGame& game) {
    const UploadingGame::Cycle times = game.UploadCycle();
    return frame == CycleFrame::Upload ? times.upload : frame == CycleFrame::Send ? times.send : times.plain;
  });
}
BENCHMARK_CAPTURE(BM_UploadCycle, upload_frame, CycleFrame::Upload)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UploadCycle, send_frame, CycleFrame::Send)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UploadCycle, plain_frame, CycleFrame::Plain)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_TickAsPlayed(benchmark::State& state) {
  TimeFrames(state, [](UploadingGame& game) { return game.TickAsPlayed(); });
}
BENCHMARK(BM_TickAsPlayed)->Iterations(150)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The tick's two writers to the store on their own, a frame of play before each call.
template <class Call>
void TimeCall(benchmark::State& state, Call call) {
  TimeFrames(state, [call](UploadingGame& game) {
    game.Frame();
    const Stopwatch stopwatch;
    call(game.game());
    return stopwatch.Stop();
  });
}

void BM_BuildPacket(benchmark::State& state) {
  TimeCall(state, [](GameManager& game) { benchmark::DoNotOptimize(game.GetGameStateJson()); });
}
BENCHMARK(BM_BuildPacket)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SaveGameState(benchmark::State& state) {
  TimeCall(state, [](GameManager& game) { game.SaveGameState(); });
}
BENCHMARK(BM_SaveGameState)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quenvale
