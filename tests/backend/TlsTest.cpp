// The server over TLS: a throwaway CA signs a loopback certificate, the real process serves with it, and
// clients verify the peer as the game does (against the CA it was told to trust).

#include <gtest/gtest.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>

#include "ServerProcess.h"
#include "support/TestCertificates.h"

namespace quenvale::testing_backend {
namespace {

namespace ssl = net::ssl;

struct TlsReply {
  std::optional<std::string> handshakeError;  // set when the handshake was refused
  HttpReply reply;
};

class TlsServer : public ::testing::Test {
 protected:
  TlsServer() { server.emplace(dir / "server.db", certificates.ServerOptions()); }

  // One TLS connection, with the error its last step gave.
  struct Client {
    net::io_context io;
    ssl::context context{ssl::context::tls_client};
    std::optional<beast::ssl_stream<beast::tcp_stream>> stream;
    beast::error_code error;
  };

  // Connects and shakes hands, trusting only caFile and expecting host; an empty caFile trusts nothing but
  // the system's store, which does not hold the test CA.
  void Open(Client& client, const std::filesystem::path& caFile, const std::string& host) const {
    if (caFile.empty())
      client.context.set_default_verify_paths();
    else
      client.context.load_verify_file(caFile.string());
    client.context.set_verify_mode(ssl::verify_peer);
    client.stream.emplace(client.io, client.context);
    client.stream->set_verify_callback(ssl::host_name_verification(host));
    beast::get_lowest_layer(*client.stream).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(*client.stream).connect({net::ip::make_address("127.0.0.1"), server->Port()});
    client.stream->handshake(ssl::stream_base::client, client.error);
  }

  // Sends the requests over one connection that Open() made.
  TlsReply Exchange(const std::filesystem::path& caFile, const std::string& host,
                    const std::vector<http::request<http::string_body>>& requests) const {
    Client client;
    Open(client, caFile, host);
    beast::error_code& error = client.error;
    if (error)
      return {error.message(), {}};
    beast::ssl_stream<beast::tcp_stream>& stream = *client.stream;
    TlsReply out;
    beast::flat_buffer buffer;
    for (http::request<http::string_body> request : requests) {
      request.set(http::field::host, host);
      request.keep_alive(true);
      request.prepare_payload();
      http::write(stream, request, error);
      http::response<http::string_body> response;
      if (!error)
        http::read(stream, buffer, response, error);
      if (error)
        return {std::nullopt, {0, error.message()}};
      out.reply = {static_cast<int>(response.result_int()), response.body()};
      EXPECT_TRUE(response.keep_alive());
    }
    return out;
  }

  static http::request<http::string_body> Request(http::verb method, const std::string& target,
                                                  std::string body = "") {
    http::request<http::string_body> request{method, target, 11};
    request.set(http::field::content_type, "application/json");
    request.body() = std::move(body);
    return request;
  }

  std::filesystem::path dir = TestFolder();
  testing::LoopbackCertificates certificates{dir};
  std::filesystem::path trusted = certificates.trusted;
  std::filesystem::path stranger = certificates.stranger;
  std::optional<ServerProcess> server;
};

TEST_F(TlsServer, AClientTrustingTheCaUploadsAndListsOverOneConnection) {
  const TlsReply exchange = Exchange(
      trusted / "ca.pem", "127.0.0.1",
      {Request(http::verb::get, "/healthz"),
       Request(http::verb::post, "/backend/quenvaleuploadsave", ServerProcess::Packet(Player(1, "777"))),
       Request(http::verb::post, "/backend/quenvalegetleaderboard",
               WriteLeaderboardRequest({PlayerId(1), kPlayersList, ""}))});
  ASSERT_EQ(exchange.handshakeError, std::nullopt);
  ASSERT_EQ(exchange.reply.status, 200) << exchange.reply.body;
  const std::optional<LeaderboardResponse> list = ReadLeaderboardResponse(exchange.reply.body);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->PlayerScores, std::vector<std::string>{"777"});
  EXPECT_EQ(list->PlayerRank, 0);

  // The name the certificate carries for loopback works as well as the address.
  EXPECT_EQ(Exchange(trusted / "ca.pem", "localhost", {Request(http::verb::get, "/healthz")}).reply.status,
            200);
}

TEST_F(TlsServer, AClientThatDoesNotTrustTheCaIsRefusedAtTheHandshake) {
  struct Case {
    const char* name;
    std::filesystem::path ca;
    std::string host;
  };
  const std::vector<Case> cases = {
      {"system store only", "", "127.0.0.1"},
      {"another CA", stranger / "ca.pem", "127.0.0.1"},
      {"the right CA, another host", trusted / "ca.pem", "quenvale.example"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TlsReply exchange = Exchange(c.ca, c.host, {Request(http::verb::get, "/healthz")});
    ASSERT_TRUE(exchange.handshakeError);
    EXPECT_NE(exchange.handshakeError->find("certificate verify failed"), std::string::npos)
        << *exchange.handshakeError;
  }
  // Plain HTTP to the TLS port gets no answer, and none of it harms the server.
  EXPECT_NE(server->Send(http::verb::get, "/healthz", "").status, 200);
  EXPECT_TRUE(server->Running());
  EXPECT_EQ(Exchange(trusted / "ca.pem", "127.0.0.1", {Request(http::verb::get, "/healthz")}).reply.status,
            200);
}

// A stop closes a kept-alive connection with the TLS shutdown (its close_notify), not by dropping it.
TEST_F(TlsServer, AStopEndsAKeptAliveConnectionWithTheTlsShutdown) {
  Client client;
  Open(client, trusted / "ca.pem", "127.0.0.1");
  ASSERT_FALSE(client.error) << client.error.message();
  http::request<http::string_body> health = Request(http::verb::get, "/healthz");
  health.set(http::field::host, "127.0.0.1");
  http::write(*client.stream, health);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(*client.stream, buffer, response);
  ASSERT_EQ(response.result_int(), 200u);

  kill(server->Pid(), SIGTERM);
  char byte = 0;
  beast::error_code error;
  client.stream->read_some(net::buffer(&byte, 1), error);
  EXPECT_EQ(error, net::error::eof) << error.message();  // stream_truncated when dropped
  EXPECT_EQ(server->Stop(SIGTERM), 0);
}

TEST_F(TlsServer, AKeyThatDoesNotMatchTheCertificateStopsTheStart) {
  server.reset();
  EXPECT_THROW(ServerProcess(dir / "other.db", {"--tls-cert", (trusted / "server.pem").string(), "--tls-key",
                                                (stranger / "ca.key").string()}),
               std::runtime_error);
  EXPECT_THROW(ServerProcess(dir / "other.db", {"--tls-cert", (dir / "missing.pem").string(), "--tls-key",
                                                (trusted / "server.key").string()}),
               std::runtime_error);
}

}  // namespace
}  // namespace quenvale::testing_backend
