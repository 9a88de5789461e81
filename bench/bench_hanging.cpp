// The game's frames while its server holds every request without answering: the real game scene, headless,
// with the libcurl client against a loopback server that reads and never answers, paced at 60 fps in real
// time for ten seconds. The start-up balance request hangs until its four-second time-out, its retry hangs
// and times out in turn, and the five-second tick's request waits behind it on the one connection and times
// out too. The player taps at the cap throughout.
//
// Reported over the frames that began with a request in flight: the median, 99th percentile and slowest
// frame in wall time, the main thread's own time in the slowest one (wall time also holds preemption by
// other processes), and the slowest of the frames in which a time-out ended an exchange.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "HeadlessGame.h"
#include "core/GameManager.h"
#include "platform/LoopbackHttpServer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Input.h"
#include "platform/services/CurlHttpClient.h"
#include "scene/GameScene.h"
#include "scene/GameServices.h"

namespace quenvale {
namespace {

using test::LoopbackHttpServer;

// The game's client, keeping every request it was given so that the run can see each one end.
class RecordingClient final : public IHttpClient {
 public:
  explicit RecordingClient(IHttpClient& client) : client_(client) {}
  std::shared_ptr<HttpRequest> Post(std::string url, std::string body, HttpHeaders headers,
                                    float timeoutSeconds) override {
    requests_.push_back(client_.Post(std::move(url), std::move(body), std::move(headers), timeoutSeconds));
    return requests_.back();
  }

  // Requests that ended since the last call.
  int TakeEnded() {
    int ended = 0;
    for (std::size_t i = counted_; i < requests_.size(); ++i) {
      if (requests_[i] && requests_[i]->IsDone()) {
        ++ended;
        requests_[i].reset();
      }
    }
    while (counted_ < requests_.size() && !requests_[counted_])
      ++counted_;
    return ended;
  }
  std::size_t posted() const { return requests_.size(); }

 private:
  IHttpClient& client_;
  std::vector<std::shared_ptr<HttpRequest>> requests_;  // reset once counted as ended
  std::size_t counted_ = 0;                             // every request before this one has ended
};

double ThreadCpuMillis() {
  return bench::ThreadCpuSeconds() * 1e3;
}

struct FrameTimes {
  std::vector<double> hanging;  // ms of each frame that began with a request in flight
  double slowestCpu = 0.0;      // the main thread's own ms in the slowest of them
  double slowestAt = 0.0;       // seconds into the run
  double slowestTimeOutFrame = 0.0;
  int timeOuts = 0;  // the server never answers, so every request that ends has timed out
  std::size_t posted = 0;
  int firstPosts = 0;  // balance requests and uploads the game posted of its own accord, not as retries
};

FrameTimes PlayAgainstSilentServer(const LoopbackHttpServer& server, int frames) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("quenvale-bench-hanging-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  FrameTimes times;
  times.hanging.reserve(static_cast<std::size_t>(frames));
  {
    GameServices services(folder);
    Engine engine(1);
    bench::PrepareHeadlessGame(services, engine);
    CurlHttpSettings settings;
    settings.allowPlainHttp = true;
    CurlHttpClient client(engine, settings);
    RecordingClient recording(client);
    engine.SetService<IHttpClient>(&recording);
    services.process.SERVER_IP = server.Url("/backend/quenvale");
    InstallGameScene(engine);

    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(16667);
    auto next = Clock::now();
    glm::vec2 roll{0.0f};
    for (int frame = 0; frame < frames; ++frame) {
      // Two fingers take turns so that a new touch begins in every frame.
      const int down = frame % 2;
      engine.input().ReleaseFinger(1 - down);
      if (GameManager::Instance)
        roll = GameManager::Instance->toiletPaperScreenPosition;
      engine.input().PressFinger(down, roll);
      const bool hanging = client.inFlight() > 0;
      const double cpuBegin = ThreadCpuMillis();
      const auto begin = Clock::now();
      engine.Step(1.0f / 60.0f);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
      const double cpu = ThreadCpuMillis() - cpuBegin;
      if (hanging) {
        if (times.hanging.empty() || ms > *std::max_element(times.hanging.begin(), times.hanging.end())) {
          times.slowestCpu = cpu;
          times.slowestAt = frame / 60.0;
        }
        times.hanging.push_back(ms);
      }
      if (const int ended = recording.TakeEnded(); ended > 0) {
        times.timeOuts += ended;
        times.slowestTimeOutFrame = std::max(times.slowestTimeOutFrame, ms);
      }
      next += period;
      std::this_thread::sleep_until(next);
    }
    times.posted = recording.posted();
    times.firstPosts = GameManager::Instance->traffic()->balanceRequestsPosted() +
                       GameManager::Instance->traffic()->gameStateUploadsPosted();
    // The scene and its requests go before the client that steps them.
    engine.sceneManager().UnloadAll();
  }
  std::filesystem::remove_all(folder);
  return times;
}

void BM_GameFramesWhileRequestsHang(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  for (auto _ : state) {
    LoopbackHttpServer server(LoopbackHttpServer::Silent());
    FrameTimes times = PlayAgainstSilentServer(server, frames);
    const std::size_t retries = times.posted - static_cast<std::size_t>(times.firstPosts);
    if (times.hanging.empty() || times.timeOuts == 0 || retries == 0) {
      state.SkipWithError("the run did not see a request hang, time out and be retried");
      break;
    }
    std::vector<double>& sorted = times.hanging;
    std::sort(sorted.begin(), sorted.end());
    state.counters["hanging_frames"] = static_cast<double>(sorted.size());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["max_ms"] = sorted.back();
    state.counters["max_cpu_ms"] = times.slowestCpu;
    state.counters["max_at_s"] = times.slowestAt;
    state.counters["timeout_frame_max_ms"] = times.slowestTimeOutFrame;
    state.counters["timeouts"] = times.timeOuts;
    state.counters["retries"] = static_cast<double>(retries);
    state.counters["requests_held"] = static_cast<double>(server.requests().size());
    state.counters["connections"] = server.accepted();
  }
}
// One iteration is ten seconds of real time: the first request's hang, time-out and retry, and the next.
BENCHMARK(BM_GameFramesWhileRequestsHang)->Arg(600)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace quenvale
