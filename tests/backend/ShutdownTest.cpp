// The real server stopped with SIGTERM: under upload load, with a request half sent and with idle
// connections open.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "ServerProcess.h"
#include "UploadLoad.h"

namespace quenvale::testing_backend {
namespace {

bool ExitedWithZero(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each run stops the server at a random moment of a load of uploads: it exits 0, and every upload it
// answered is in the database it leaves.
TEST(Shutdown, SigtermUnderUploadLoadExitsZeroWithEveryAnsweredUploadStored) {
  const std::filesystem::path dir = TestFolder();
  std::mt19937 random(18);
  for (int run = 0; run < 50; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::filesystem::path db = dir / ("run" + std::to_string(run) + ".db");
    ServerProcess server(db);
    UploadLoad load(server, 1, 24);
    ASSERT_TRUE(Eventually([&] { return load.Answered() > 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 200));
    const int status = server.Stop(SIGTERM);
    const auto answered = load.Stop();
    EXPECT_TRUE(ExitedWithZero(status)) << "status " << status;
    EXPECT_GT(ExpectEveryAnsweredUploadStored(answered, StoredTotals(db)), 0);
    if (HasFailure())
      break;
  }
}

class Stopping : public ::testing::Test {
 protected:
  tcp::socket Connect(const ServerProcess& to) {
    tcp::socket socket(io);
    socket.connect({net::ip::make_address("127.0.0.1"), to.Port()});
    return socket;
  }

  std::filesystem::path dir = TestFolder();
  net::io_context io;
};

// The request under way when the stop comes is read to its end, committed and answered, with the
// connection closed after it; a connection waiting for its next request is closed at once, and no new
// one is taken.
TEST_F(Stopping, ARequestUnderWayIsFinishedAndIdleConnectionsAreClosed) {
  ServerProcess server(dir / "server.db");
  tcp::socket idle = Connect(server);
  http::request<http::string_body> health{http::verb::get, "/healthz", 11};
  health.set(http::field::host, "127.0.0.1");
  http::write(idle, health);
  beast::flat_buffer idleBuffer;
  http::response<http::string_body> healthy;
  http::read(idle, idleBuffer, healthy);
  ASSERT_EQ(healthy.result_int(), 200u);
  ASSERT_TRUE(healthy.keep_alive());

  tcp::socket busy = Connect(server);
  const std::string packet = ServerProcess::Packet(Player(1, "4242"));
  const std::string head =
      "POST /backend/quenvaleuploadsave HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
      std::to_string(packet.size()) + "\r\n\r\n";
  net::write(busy, net::buffer(head + packet.substr(0, packet.size() / 2)));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // read by the server by now

  kill(server.Pid(), SIGTERM);
  beast::error_code error;
  char byte = 0;
  idle.read_some(net::buffer(&byte, 1), error);
  EXPECT_EQ(error, net::error::eof) << error.message();
  EXPECT_TRUE(Eventually([&] {
    tcp::socket late(io);
    beast::error_code refused;
    late.connect({net::ip::make_address("127.0.0.1"), server.Port()}, refused);
    return refused == net::error::connection_refused;
  }));

  net::write(busy, net::buffer(packet.substr(packet.size() / 2)));
  beast::flat_buffer buffer;
  http::response<http::string_body> answer;
  http::read(busy, buffer, answer, error);
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(answer.result_int(), 200u) << answer.body();
  EXPECT_FALSE(answer.keep_alive());
  busy.read_some(net::buffer(&byte, 1), error);
  EXPECT_EQ(error, net::error::eof) << error.message();

  const std::optional<int> status = server.WaitForExit(std::chrono::seconds(10));
  ASSERT_TRUE(status);
  EXPECT_TRUE(ExitedWithZero(*status)) << *status;
  EXPECT_EQ(StoredTotals(dir / "server.db")[PlayerId(1)], "4242");
}

// A request that never ends holds the stop no longer than its timeout.
TEST_F(Stopping, ARequestThatNeverEndsHoldsTheStopOnlyUntilItsTimeout) {
  ServerProcess server(dir / "server.db", {"--stop-timeout-ms", "1500"});
  tcp::socket stalled = Connect(server);
  net::write(stalled, net::buffer(std::string("POST /backend/quenvalegetbalance HTTP/1.1\r\nHost: x\r\n")));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(server.Pid(), SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(server.Running());  // still waiting for the request
  const std::optional<int> status = server.WaitForExit(std::chrono::seconds(10));
  ASSERT_TRUE(status);
  EXPECT_TRUE(ExitedWithZero(*status)) << *status;
}

}  // namespace
}  // namespace quenvale::testing_backend
