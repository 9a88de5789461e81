// The network's share of a frame: what Poll costs with a kept connection and nothing due, what posting
// costs (compressing the body and setting up the exchange) with and without the step that sends it, and
// what each frame costs while an answer is awaited. All against a loopback server in its own thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/LoopbackHttpServer.h"
#include "platform/services/CurlHttpClient.h"

namespace quenvale {
namespace {

using test::LoopbackHttpServer;

CurlHttpSettings PlainHttp() {
  CurlHttpSettings settings;
  settings.allowPlainHttp = true;
  return settings;
}

void Drive(CurlHttpClient& client, const std::shared_ptr<HttpRequest>& request) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!request->IsDone()) {
    if (std::chrono::steady_clock::now() > end) {
      throw std::runtime_error("the exchange did not end");
    }
    client.Poll();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// About the size of an upload: a JSON record of some twenty fields.
std::string UploadLikeBody() {
  std::string body = "{";
  for (int i = 0; i < 20; ++i) {
    body += "\"Field" + std::to_string(i) + "\":\"" + std::to_string(i * 104729.25) + "\",";
  }
  body += "\"SessionPackageID\":\"0123456789abcdef0123456789abcdef\"}";
  return body;
}

const HttpHeaders kHeaders = {{"content-type", "application/json"}, {"content-encoding", "gzip"}};

void BM_IdleFrameWithConnectionOpen(benchmark::State& state) {
  LoopbackHttpServer server(LoopbackHttpServer::Answering());
  CurlHttpClient client(PlainHttp());
  Drive(client, client.Post(server.Url("/warm"), "{}", kHeaders, 4.0f));
  for (auto _ : state) {
    client.Poll();
  }
  if (server.accepted() != 1) {
    state.SkipWithError("the connection was not kept");
  }
}
BENCHMARK(BM_IdleFrameWithConnectionOpen);

// The client's Poll runs among the pre-update hooks, before the game posts in its Update: the frame that
// posts pays for Post alone, and the next frame's Poll sends.
void BM_Post(benchmark::State& state) {
  LoopbackHttpServer server(LoopbackHttpServer::Answering());
  CurlHttpClient client(PlainHttp());
  Drive(client, client.Post(server.Url("/warm"), "{}", kHeaders, 4.0f));
  const std::string body = UploadLikeBody();
  for (auto _ : state) {
    auto request = client.Post(server.Url("/backend/quenvale/updategamestate"), body, kHeaders, 4.0f);
    state.PauseTiming();
    Drive(client, request);
    state.ResumeTiming();
  }
  state.counters["bodyBytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_Post)->Unit(benchmark::kMicrosecond);

// Post and the Poll that sends the request, as if both fell in one frame.
void BM_FrameThatPosts(benchmark::State& state) {
  LoopbackHttpServer server(LoopbackHttpServer::Answering());
  CurlHttpClient client(PlainHttp());
  Drive(client, client.Post(server.Url("/warm"), "{}", kHeaders, 4.0f));
  const std::string body = UploadLikeBody();
  for (auto _ : state) {
    auto request = client.Post(server.Url("/backend/quenvale/updategamestate"), body, kHeaders, 4.0f);
    client.Poll();
    state.PauseTiming();
    Drive(client, request);
    state.ResumeTiming();
  }
  state.counters["bodyBytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_FrameThatPosts)->Unit(benchmark::kMicrosecond);

void BM_FrameWhileAnAnswerIsAwaited(benchmark::State& state) {
  LoopbackHttpServer server(LoopbackHttpServer::Silent());
  CurlHttpClient client(PlainHttp());
  auto request = client.Post(server.Url("/held"), UploadLikeBody(), kHeaders, 60.0f);
  while (server.requests().empty()) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  for (auto _ : state) {
    client.Poll();
  }
  if (request->IsDone()) {
    state.SkipWithError("the held request ended");
  }
}
BENCHMARK(BM_FrameWhileAnAnswerIsAwaited);

}  // namespace
}  // namespace quenvale
