// The real server at its limits: the descriptors the system gives it, connections per client address, and
// a log that sums up refusals rather than writing a line for each.

#include <gtest/gtest.h>

#include <algorithm>

#include "ServerProcess.h"

namespace quenvale::testing_backend {
namespace {

namespace fs = std::filesystem;

class Limits : public ::testing::Test {
 protected:
  // A connection to the server from the loopback address from (127.0.0.1 unless told).
  tcp::socket Connect(unsigned short port, const char* from = "127.0.0.1") {
    tcp::socket socket(io);
    socket.open(tcp::v4());
    socket.bind({net::ip::make_address(from), 0});
    socket.connect({net::ip::make_address("127.0.0.1"), port});
    return socket;
  }

  // What the server sends on the connection before closing it, read for at most a few seconds: an
  // answer's status, or 0 when it sends nothing or keeps the connection open.
  int StatusSentOn(tcp::socket& socket) {
    beast::tcp_stream stream(std::move(socket));
    stream.expires_after(std::chrono::seconds(3));
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    beast::error_code error;
    http::read(stream, buffer, response, error);
    return error ? 0 : static_cast<int>(response.result_int());
  }

  int Health(tcp::socket& socket) {
    http::request<http::string_body> request{http::verb::get, "/healthz", 11};
    request.set(http::field::host, "127.0.0.1");
    http::write(socket, request);
    return StatusSentOn(socket);
  }

  fs::path dir = TestFolder();
  fs::path log = dir / "server.log";
  net::io_context io;
};

// The soft descriptor limit is raised to the hard one; the connection cap sits below it with room to
// spare, so connections past the cap are answered 503 while the server still has descriptors for its
// database, rather than left unanswered once they run out.
TEST_F(Limits, TheCapSitsBelowTheDescriptorLimitRaisedToItsHardOne) {
  {
    ServerProcess server(dir / "raised.db", {}, {{"prlimit", "--nofile=512:4096", "--"}, log});
    const std::string limits = ReadText("/proc/" + std::to_string(server.Pid()) + "/limits");
    EXPECT_NE(limits.find("Max open files            4096                 4096"), std::string::npos)
        << limits;
    EXPECT_NE(ReadText(log).find("at most 3840 connections"), std::string::npos) << ReadText(log);
  }

  // A hard limit of 600 descriptors: a cap of 450.
  ServerProcess server(dir / "server.db", {"--max-connections-per-address", "0"},
                       {{"prlimit", "--nofile=600:600", "--"}, log});
  std::vector<tcp::socket> open;
  for (int i = 0; i < 450; ++i)
    open.push_back(Connect(server.Port()));
  int refused = 0;
  for (int i = 0; i < 100; ++i) {
    tcp::socket extra = Connect(server.Port());
    refused += StatusSentOn(extra) == 503 ? 1 : 0;
  }
  EXPECT_EQ(refused, 100);
  open.clear();
  EXPECT_TRUE(Eventually(
      [&] { return server.Post("uploadsave", ServerProcess::Packet(Player(1, "100"))).status == 200; }));
}

// One address at its bound is refused further connections; another address is served meanwhile.
TEST_F(Limits, AnAddressAtItsBoundIsRefusedWhileOthersAreServed) {
  ServerProcess server(dir / "server.db", {"--max-connections-per-address", "4"}, {{}, log});
  std::vector<tcp::socket> open;
  for (int i = 0; i < 4; ++i)
    open.push_back(Connect(server.Port()));
  tcp::socket fifth = Connect(server.Port());
  EXPECT_EQ(StatusSentOn(fifth), 503);
  tcp::socket other = Connect(server.Port(), "127.0.0.2");
  EXPECT_EQ(Health(other), 200);
  open.pop_back();
  EXPECT_TRUE(Eventually([&] {
    tcp::socket again = Connect(server.Port());
    return Health(again) == 200;
  }));
  server.Stop(SIGTERM);
  EXPECT_NE(ReadText(log).find(" refused at 4 from one address"), std::string::npos) << ReadText(log);
}

// Refusals and timed-out connections are summed up in one line (once a minute, and at the stop), not
// written one line each.
TEST_F(Limits, RefusalsAndTimeoutsAreSummedUpInOneLine) {
  ServerProcess server(dir / "server.db", {"--read-timeout-ms", "1000", "--max-connections", "6"}, {{}, log});
  std::vector<tcp::socket> idle;
  for (int i = 0; i < 6; ++i)
    idle.push_back(Connect(server.Port()));
  for (int i = 0; i < 4; ++i) {
    tcp::socket extra = Connect(server.Port());
    EXPECT_EQ(StatusSentOn(extra), 503);
  }
  for (tcp::socket& socket : idle)
    EXPECT_EQ(StatusSentOn(socket), 0);  // closed by the server, sent nothing
  std::vector<tcp::socket> partial;
  for (int i = 0; i < 3; ++i) {
    partial.push_back(Connect(server.Port()));
    net::write(partial.back(), net::buffer(std::string("GET /healthz HTTP/1.1\r\n")));
  }
  for (tcp::socket& socket : partial)
    EXPECT_EQ(StatusSentOn(socket), 0);  // closed by the timeout
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(server.Send(http::verb::get, "/nothing-here", "").status, 404);
  EXPECT_EQ(server.Stop(SIGTERM), 0);

  const std::string text = ReadText(log);
  EXPECT_NE(text.find("before stopping: 4 connections refused at the cap of 6, 9 connections timed out; "
                      "answered 404 x5\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;  // the start and the summary
}

}  // namespace
}  // namespace quenvale::testing_backend
