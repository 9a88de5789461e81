/*
 * Runs CurlHttpClient against small HTTP and HTTPS servers on the local machine and checks both
 * ends of each exchange: what the server received and what the request object reports. Post only
 * starts a request; it moves forward when the client is polled, either by the Drive helper or by
 * the frames of an engine the client was built with. The cases cover gzip and headers, failures
 * without an answer, connection reuse, destroying a client in mid-exchange, and certificate
 * checks, for which a throwaway CA is made with the openssl command.
 */
#include "platform/services/CurlHttpClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "platform/LoopbackHttpServer.h"
#include "platform/runtime/Engine.h"

namespace quenvale {
namespace {

namespace fs = std::filesystem;
using test::LoopbackHttpServer;
using test::RefusingPort;
using Clock = std::chrono::steady_clock;
using ::testing::HasSubstr;

// A bound on how long any exchange here may take to end, so a fault shows as a failure, not a hang.
constexpr auto kGiveUp = std::chrono::seconds(10);

// Frames the client until the request is done, sleeping a millisecond between frames.
void Drive(CurlHttpClient& client, const std::shared_ptr<HttpRequest>& request) {
  // A steady clock keeps the limit right even if the system time is changed during the run.
  const auto end = Clock::now() + kGiveUp;
  while (!request->IsDone() && Clock::now() < end) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A failed ASSERT returns from this helper and not from the test that called it, so the caller's
  // own checks still run.
  ASSERT_TRUE(request->IsDone()) << "the exchange did not end";
}

// Waits (without framing the client) until the server has seen what pred asks for.
template <class Pred>
bool WaitFor(Pred pred, CurlHttpClient* client = nullptr) {
  const auto end = Clock::now() + kGiveUp;
  while (!pred() && Clock::now() < end) {
    // Pass the client when the awaited event depends on it sending something; without polling, its
    // request would never leave.
    if (client) {
      client->Poll();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Asked once more after the loop, so a condition met just as the time ran out still counts.
  return pred();
}

// Plain HTTP is off by default, as the failure cases show, so tests against a server without TLS
// need these settings.
CurlHttpSettings PlainHttp() {
  CurlHttpSettings settings;
  settings.allowPlainHttp = true;
  return settings;
}

// Leaves plain HTTP off, so with these settings the exchange has to go through TLS.
CurlHttpSettings TrustingCa(std::string caFile) {
  CurlHttpSettings settings;
  settings.caFile = std::move(caFile);
  return settings;
}

// The pieces run abc0, abc7919, abc15838 and so on, about 2.9 kB in total. The changing digits
// keep gzip from shrinking the body to next to nothing.
std::string LargeBody() {
  std::string body = "{\"SessionPackageID\":\"";
  for (int i = 0; i < 300; ++i) {
    body += "abc" + std::to_string(i * 7919);
  }
  return body + "\"}";
}

TEST(CurlHttpClientTest, PostArrivesGzippedWithItsHeadersAndTheAnswerComesBackAsItCame) {
  struct Case {
    int status;
    std::string answer;
    std::string body;
  };
  const Case cases[] = {
      {200, "{\"Rank\":17}", LargeBody()},  // large enough that curl would otherwise ask for 100-continue
      {500, "server broke", "{}"},
      {404, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    LoopbackHttpServer server(LoopbackHttpServer::Answering(c.status, c.answer));
    CurlHttpClient client(PlainHttp());
    // The caller names the encoding itself, in lower case. The client sets that header too, so the
    // check for exactly one value below fails if names are compared by case.
    auto request = client.Post(
        server.Url("/backend/quenvale/getbalance"), c.body,
        {{"Content-Type", "application/json"}, {"content-encoding", "gzip"}, {"SessionPackageID", "p-42"}},
        4.0f);
    Drive(client, request);

    // A 500 or a 404 is still an answer: the status and the body are passed on, and transportError
    // stays false.
    EXPECT_FALSE(request->transportError()) << request->errorMessage();
    EXPECT_EQ(request->status(), c.status);
    EXPECT_EQ(request->body(), c.answer);
    const auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    const auto& r = received[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/backend/quenvale/getbalance");
    EXPECT_EQ(r.Values("content-encoding"), std::vector<std::string>{"gzip"});
    EXPECT_EQ(r.Values("content-type"), std::vector<std::string>{"application/json"});
    EXPECT_EQ(r.Values("sessionpackageid"), std::vector<std::string>{"p-42"});
    EXPECT_TRUE(r.Values("expect").empty());
    // The body travels compressed, so it is unpacked before it is compared with what was posted.
    EXPECT_EQ(test::Gunzip(r.body), c.body);
    // A finished request must have been taken off the client's books, not just marked as done.
    EXPECT_EQ(client.inFlight(), 0u);
  }
}

TEST(CurlHttpClientTest, ContentEncodingIsGzipEvenWhenTheCallerSaysNothingOrOtherwise) {
  LoopbackHttpServer server(LoopbackHttpServer::Answering());
  CurlHttpClient client(PlainHttp());
  // The body is gzipped whatever the caller says, so a header of identity has to be replaced: sent
  // as it is, or next to the real one, it would misdescribe the bytes.
  for (const HttpHeaders& headers : {HttpHeaders{}, HttpHeaders{{"Content-Encoding", "identity"}}}) {
    auto request = client.Post(server.Url("/x"), "plain words", headers, 4.0f);
    Drive(client, request);
    EXPECT_EQ(request->status(), 200);
  }
  const auto received = server.requests();
  ASSERT_EQ(received.size(), 2u);
  for (const auto& r : received) {
    EXPECT_EQ(r.Values("content-encoding"), std::vector<std::string>{"gzip"});
    EXPECT_EQ(test::Gunzip(r.body), "plain words");
  }
}

TEST(CurlHttpClientTest, FailuresWithoutAnAnswerAreTransportErrors) {
  // Both servers outlive the loop, so their counters cover all the cases together and can be
  // checked once at the end.
  LoopbackHttpServer silent(LoopbackHttpServer::Silent());
  LoopbackHttpServer talkative(LoopbackHttpServer::Answering(200, std::string(4096, 'x')));
  const std::string refused = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/x";

  struct Case {
    const char* name;
    std::string url;
    CurlHttpSettings settings;
    HttpHeaders headers;
    float timeout;
    const char* reason;  // part of the error message
    // Zero for cases that may fail at once. The time-out case sets 300 ms to match its 0.3 s
    // limit, so giving up early is caught as well.
    std::chrono::milliseconds endsNoSoonerThan{0};
  };
  // Default settings, which is what makes the plain HTTP case fail.
  CurlHttpSettings httpsOnly;
  CurlHttpSettings small = PlainHttp();
  // The talkative server answers with 4096 bytes, well past this limit.
  small.maxAnswerBytes = 1000;
  // A line break inside a header value would start a second header line on the wire, and a colon
  // inside a name would move the point where the value begins. Both are refused before anything is
  // sent, as is a time-out of zero.
  const Case cases[] = {
      {"server never answers",
       silent.Url("/x"),
       PlainHttp(),
       {},
       0.3f,
       "timed out",
       std::chrono::milliseconds(300)},
      {"connection refused", refused, PlainHttp(), {}, 4.0f, "connect"},
      {"plain http not allowed", talkative.Url("/x"), httpsOnly, {}, 4.0f, "\"http\" not supported"},
      {"not an http url", "file:///etc/hostname", PlainHttp(), {}, 4.0f, "\"file\" not supported"},
      {"header with a line break",
       talkative.Url("/x"),
       PlainHttp(),
       {{"X-A", "1\r\nX-B: 2"}},
       4.0f,
       "refused header"},
      {"header name with a colon",
       talkative.Url("/x"),
       PlainHttp(),
       {{"X-A: 1", "2"}},
       4.0f,
       "refused header"},
      {"no time-out", talkative.Url("/x"), PlainHttp(), {}, 0.0f, "time-out must be positive"},
      {"answer too large", talkative.Url("/x"), small, {}, 4.0f, "larger than 1000 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurlHttpClient client(c.settings);
    // Taken before the post, so the measured time covers the whole exchange.
    const auto start = Clock::now();
    auto request = client.Post(c.url, "{}", c.headers, c.timeout);
    Drive(client, request);
    EXPECT_TRUE(request->transportError());
    EXPECT_THAT(request->errorMessage(), HasSubstr(c.reason));
    // No status and no partial body may be left behind, not even for the answer that was too
    // large, where the server did send a 200 and some content.
    EXPECT_EQ(request->status(), 0);
    EXPECT_TRUE(request->body().empty());
    EXPECT_GE(Clock::now() - start, c.endsNoSoonerThan);
  }
  EXPECT_EQ(silent.requests().size(), 1u);  // it did arrive: the wait was for the answer
  // Refused before a byte left: only the answer-too-large case reached the server.
  EXPECT_EQ(talkative.accepted(), 1);
}

TEST(CurlHttpClientTest, RequestsToOneHostShareOneConnection) {
  LoopbackHttpServer server(LoopbackHttpServer::Answering());
  CurlHttpClient client(PlainHttp());
  // Each request is finished before the next is posted, so the second can use the connection the
  // first has left open.
  for (int i = 0; i < 2; ++i) {
    auto request = client.Post(server.Url("/one-after-another"), "{}", {}, 4.0f);
    Drive(client, request);
    EXPECT_EQ(request->status(), 200);
  }
  // Posted in one frame: the second waits for the connection rather than opening its own.
  auto first = client.Post(server.Url("/together"), "{}", {}, 4.0f);
  auto second = client.Post(server.Url("/together"), "{}", {}, 4.0f);
  // Polling serves the client as a whole, so the second request moves along too while this waits
  // for the first.
  Drive(client, first);
  Drive(client, second);
  EXPECT_EQ(first->status(), 200);
  EXPECT_EQ(second->status(), 200);

  EXPECT_EQ(server.requests().size(), 4u);
  // Four requests over one accepted connection: the pair posted together also reused the one
  // opened in the loop.
  EXPECT_EQ(server.accepted(), 1);
}

TEST(CurlHttpClientTest, DestroyingTheClientAbandonsWhatIsInFlight) {
  LoopbackHttpServer server(LoopbackHttpServer::Silent());
  std::shared_ptr<HttpRequest> unsent;
  std::shared_ptr<HttpRequest> waiting;
  {
    CurlHttpClient client(PlainHttp());
    // The client is destroyed without a single poll, which covers a request that has been posted
    // but not yet driven.
    unsent = client.Post(server.Url("/never-framed"), "{}", {}, 4.0f);
  }
  {
    CurlHttpClient client(PlainHttp());
    waiting = client.Post(server.Url("/held"), "{}", {}, 4.0f);
    // The client must be polled here or the request would never arrive. Once the server has it,
    // the exchange is truly halfway when the scope ends.
    ASSERT_TRUE(WaitFor([&] { return server.requests().size() == 1; }, &client));
  }
  EXPECT_TRUE(WaitFor([&] { return server.closed() == 1; }));  // the held connection was let go
  // The shared pointers keep both requests readable after their clients are gone. Neither may be
  // reported as done, since no answer came and nobody is left to deliver one.
  EXPECT_FALSE(unsent->IsDone());
  EXPECT_FALSE(waiting->IsDone());
}

TEST(CurlHttpClientTest, AnEngineFramesItsClientUntilTheClientGoes) {
  LoopbackHttpServer server(LoopbackHttpServer::Answering(200, "framed"));
  Engine engine;
  // Built with an engine, the client hooks into its frames. The loop below never calls Poll, so
  // the answer can only arrive through Step.
  auto client = std::make_unique<CurlHttpClient>(engine, PlainHttp());
  auto request = client->Post(server.Url("/x"), "{}", {}, 4.0f);
  const auto end = Clock::now() + kGiveUp;
  while (!request->IsDone() && Clock::now() < end) {
    engine.Step(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->body(), "framed");

  auto abandoned = client->Post(server.Url("/x"), "{}", {}, 4.0f);
  client.reset();
  // If the hook stayed behind, this frame would call into a destroyed client.
  engine.Step(1.0f / 60.0f);  // the hook went with the client
  EXPECT_FALSE(abandoned->IsDone());
}

// A throwaway CA with two certificates it signed (for 127.0.0.1 and for another host name) and a
// self-signed one for 127.0.0.1, made once by the openssl command line.
class CurlHttpClientTlsTest : public ::testing::Test {
 protected:
  // Runs once for the suite. It records its outcome in the static members, and SetUp turns that
  // into a failure, a skip or a normal run for each test.
  static void SetUpTestSuite() {
    // The process id and a random number keep test runs going on at the same time out of each
    // other's folders.
    folder_ = fs::temp_directory_path() /
              ("quenvale-tls-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
    // With no openssl the flag stays false and failure_ stays empty, which SetUp reads as a reason
    // to skip.
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) {
      return;
    }
    const std::string d = folder_.string();
    // The -nodes option leaves the private keys unencrypted, so they can be loaded without a
    // passphrase.
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    // A configuration of its own keeps the result independent of the machine's openssl defaults.
    // CA:TRUE and keyCertSign are what allow this certificate to sign others. The temporary stream
    // closes at the end of the statement, so the file is complete before openssl reads it.
    std::ofstream(d + "/ca.cnf") << "[req]\ndistinguished_name=dn\n[dn]\n[ca]\n"
                                    "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign\n";
    // For an address, the certificate must list it as an IP entry; a DNS entry with the same text
    // would not match.
    std::ofstream(d + "/loopback.ext") << "subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n";
    std::ofstream(d + "/other.ext") << "subjectAltName=DNS:other.example\nextendedKeyUsage=serverAuth\n";
    std::ofstream(d + "/self.cnf") << "[req]\ndistinguished_name=dn\n[dn]\n[ext]\n"
                                      "subjectAltName=IP:127.0.0.1\n";
    const std::string q = " >/dev/null 2>&1";
    // The order matters: the CA's key and certificate come first, then each server certificate is
    // requested and signed with them. The two signed ones get different serial numbers, as one CA
    // must not issue the same number twice.
    const std::string commands[] = {
        "openssl req -x509" + key + " -keyout " + d + "/ca.key -out " + d +
            "/ca.pem -days 2 -subj /CN=TestCA" + " -config " + d + "/ca.cnf -extensions ca",
        "openssl req -new" + key + " -keyout " + d + "/loopback.key -out " + d +
            "/loopback.csr -subj /CN=127.0.0.1" + " -config " + d + "/ca.cnf",
        "openssl x509 -req -in " + d + "/loopback.csr -CA " + d + "/ca.pem -CAkey " + d +
            "/ca.key -set_serial 2 -days 2 -out " + d + "/loopback.pem -extfile " + d + "/loopback.ext",
        "openssl req -new" + key + " -keyout " + d + "/other.key -out " + d +
            "/other.csr -subj /CN=other.example" + " -config " + d + "/ca.cnf",
        "openssl x509 -req -in " + d + "/other.csr -CA " + d + "/ca.pem -CAkey " + d +
            "/ca.key -set_serial 3 -days 2 -out " + d + "/other.pem -extfile " + d + "/other.ext",
        "openssl req -x509" + key + " -keyout " + d + "/self.key -out " + d +
            "/self.pem -days 2 -subj /CN=127.0.0.1" + " -config " + d + "/self.cnf -extensions ext",
    };
    for (const std::string& command : commands) {
      if (std::system((command + q).c_str()) != 0) {
        // Keeps the first command that failed and stops, since the later ones build on its output.
        failure_ = "openssl failed: " + command;
        return;
      }
    }
    // Reached when all the commands have succeeded, so a partial set of files is never used.
    haveCertificates_ = true;
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // upset the run.
    fs::remove_all(folder_, ignored);
  }
  // An openssl that is present but fails is an error; one that is absent is a skip. Either way the
  // test body does not run.
  void SetUp() override {
    if (!failure_.empty()) {
      FAIL() << failure_;
    }
    if (!haveCertificates_) {
      GTEST_SKIP() << "no openssl command line to make the test certificates with";
    }
  }
  static std::string File(const std::string& name) { return (folder_ / name).string(); }

  // Static because GoogleTest makes a new fixture object for each test, while the certificates are
  // made once and shared.
  static inline fs::path folder_;
  static inline std::string failure_;
  static inline bool haveCertificates_ = false;
};

TEST_F(CurlHttpClientTlsTest, OnlyATrustedCertificateForTheHostIsAccepted) {
  struct Case {
    const char* name;
    const char* serverCertificate;
    std::string caFile;  // empty: the system's store
    const char* reason;  // empty: accepted; else part of the error message
  };
  // Each refusal has a single cause. The certificate for the other host is signed by the given CA,
  // so just its name is wrong; the self-signed one names the right address, so just its issuer is.
  // The expected fragments are wording from curl and its TLS library, and may need changing along
  // with them.
  const Case cases[] = {
      {"loopback certificate, client trusts its CA", "loopback", File("ca.pem"), ""},
      {"loopback certificate, client trusts the system's store", "loopback", "",
       "unable to get local issuer"},
      {"certificate for another host name", "other", File("ca.pem"), "matches target host name"},
      {"self-signed certificate", "self", File("ca.pem"), "self-signed"},
      {"CA file missing", "loopback", File("missing.pem"), "certificate file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string certificate = c.serverCertificate;
    // A new server for each case, so the request count at the end belongs to that case alone.
    LoopbackHttpServer server(LoopbackHttpServer::Answering(200, "secret")
                                  .Tls(File(certificate + ".pem"), File(certificate + ".key")));
    CurlHttpClient client(TrustingCa(c.caFile));
    auto request = client.Post(server.Url("/x"), "{}", {}, 4.0f);
    Drive(client, request);
    if (std::string(c.reason).empty()) {
      EXPECT_FALSE(request->transportError()) << request->errorMessage();
      EXPECT_EQ(request->body(), "secret");
      EXPECT_EQ(server.requests().size(), 1u);
    } else {
      EXPECT_TRUE(request->transportError());
      EXPECT_THAT(request->errorMessage(), HasSubstr(c.reason));
      EXPECT_TRUE(request->body().empty());
      // The handshake has to fail before the request is sent: a refused server sees neither the
      // headers nor the body.
      EXPECT_TRUE(server.requests().empty());
    }
  }
}

}  // namespace
}  // namespace quenvale
