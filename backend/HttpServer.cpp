/*
 * Accepts TCP connections, plain or TLS, and answers HTTP on them for the game, the web rankings,
 * a health check and the metrics. An accepted socket is first counted against the bounds, then
 * becomes a Session on a strand of its own, which reads a request, dispatches it, sends the answer
 * and reads again until keep-alive ends. Uploads step out of that loop: the game calls back,
 * usually from its writer thread, and the answer is posted to the session's strand. The counts,
 * the list of open connections and the draining state sit in Shared under one mutex, and sessions
 * and pending handlers can keep Shared alive longer than the HttpServer.
 */
#include "backend/HttpServer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <charconv>
#include <cstdio>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "backend/LeaderboardSite.h"

namespace quenvale::backend {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

constexpr std::string_view kBasePath = "/backend/quenvale";
// Bounds the last write to a connection about to be closed, and the TLS shutdown, so a peer that
// reads nothing cannot hold it open.
constexpr auto kRefusalWriteTime = std::chrono::seconds(2);

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// The gzip data in body, inflated, or nothing when it is not gzip data; tooLarge when it grows past max.
std::optional<std::string> Inflate(std::string_view body, std::size_t max, bool& tooLarge) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib accept a gzip wrapper only; raw or zlib-wrapped data
  // fails in inflate.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
    return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  z.avail_in = static_cast<uInt>(body.size());
  std::string out;
  char chunk[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - z.avail_out);
    // Checked after every chunk, so a small body that inflates enormously is stopped at most one
    // chunk (16384 bytes) past max.
    if (out.size() > max) {
      tooLarge = true;
      inflateEnd(&z);
      return std::nullopt;
    }
    if (rc == Z_BUF_ERROR && z.avail_in == 0)
      break;
  }
  inflateEnd(&z);
  // Data cut off before the gzip trailer never reaches Z_STREAM_END, so a partial result is
  // dropped rather than returned.
  if (rc != Z_STREAM_END)
    return std::nullopt;
  return out;
}

// An IPv4 peer reached over an IPv6 socket counts as its IPv4 address.
net::ip::address Unmapped(const net::ip::address& address) {
  // Lets ClientAddress match a trusted proxy listed by its IPv4 address when it connects through a
  // dual-stack socket.
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
  return address;
}

// Looks at the two magic bytes only; Inflate finds out whether the rest holds. The casts matter
// where char is signed: 0x8b would otherwise compare as a negative number.
bool IsGzip(std::string_view body) {
  return body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1f &&
         static_cast<unsigned char>(body[1]) == 0x8b;
}

}  // namespace

// The I/O context, game, clock and TLS context are borrowed, so they must outlive the last session
// and not just the HttpServer.
struct HttpServer::Shared : std::enable_shared_from_this<HttpServer::Shared> {
  // What the server keeps of each open connection: a way to tell it to finish.
  struct Connection {
    virtual ~Connection() = default;
    virtual void Drain() = 0;
  };

  // The summary timer shares the acceptor's strand, so accepting, stopping and the minute's
  // summary do not run at the same time.
  Shared(net::io_context& context, GameServer& g, ServerClock& c, HttpLimits l, bool test,
         net::ssl::context* t)
      : io(context),
        acceptor(net::make_strand(context)),
        summaryTimer(acceptor.get_executor()),
        game(g),
        clock(c),
        limits(l),
        testClock(test),
        tls(t),
        site(g, c) {}

  enum class Admission { kAdmitted, kAtTheCap, kAtTheAddressBound };
  using Place = std::list<std::weak_ptr<Connection>>::iterator;

  net::io_context& io;
  tcp::acceptor acceptor;
  net::steady_timer summaryTimer;
  GameServer& game;
  ServerClock& clock;
  HttpLimits limits;
  bool testClock;
  net::ssl::context* tls;
  LeaderboardSite site;

  std::mutex connectionsMutex;  // guards the counts, the list and the draining state below
  // Counts from Admit to Leave, so it includes a connection admitted but not yet in the list.
  std::size_t connections = 0;
  std::map<net::ip::address, std::size_t> perAddress;
  // Weak, so that the list does not keep a session alive. A std::list, because each session holds
  // its iterator (Place) until it leaves, while others come and go.
  std::list<std::weak_ptr<Connection>> open;
  bool draining = false;
  // Set by HttpServer::Drain while connections remain, and taken by the Leave that brings the
  // count to zero.
  std::function<void()> drained;

  // Counted since the last summary line.
  std::atomic<std::size_t> refusedAtTheCap{0};
  std::atomic<std::size_t> refusedAtTheAddressBound{0};
  std::atomic<std::size_t> timedOut{0};
  std::array<std::atomic<std::size_t>, 200> refusals{};  // answers 400 to 599, by status

  void Accept();
  // Counts a connection from peer in, unless it would pass a bound.
  Admission Admit(const net::ip::address& peer) {
    // Check and count are one step under the mutex, so connections accepted together cannot pass a
    // bound. Every kAdmitted must be matched by one Leave, which the Session's destructor makes.
    std::lock_guard lock(connectionsMutex);
    if (connections >= limits.maxConnections)
      return Admission::kAtTheCap;
    // A new address starts at 0, which no bound in force refuses, so it goes on to be counted and
    // no entry of zero stays behind.
    std::size_t& fromPeer = perAddress[peer];
    // A trusted proxy carries every client behind it, so the bound per address is not its own.
    const bool proxy = std::find(limits.trustedProxies.begin(), limits.trustedProxies.end(), peer) !=
                       limits.trustedProxies.end();
    // With a bound of 8, the ninth connection from one address is refused; 0 means no bound.
    if (limits.maxConnectionsPerAddress != 0 && !proxy && fromPeer >= limits.maxConnectionsPerAddress)
      return Admission::kAtTheAddressBound;
    ++fromPeer;
    ++connections;
    return Admission::kAdmitted;
  }
  // Lists an admitted connection; one that comes while draining is told to drain at once.
  Place Enter(const std::shared_ptr<Connection>& connection) {
    bool drain = false;
    Place place;
    {
      // Listing the connection and reading draining are one step: either HttpServer::Drain finds
      // the connection in its walk, or the flag is seen here. None slips between the two.
      std::lock_guard lock(connectionsMutex);
      place = open.insert(open.end(), connection);
      drain = draining;
    }
    if (drain)
      connection->Drain();
    return place;
  }
  // place is empty for a connection that was admitted but never entered the list; its counts are
  // still taken down.
  void Leave(std::optional<Place> place, const net::ip::address& peer) {
    std::function<void()> done;
    {
      std::lock_guard lock(connectionsMutex);
      if (place)
        open.erase(*place);
      if (auto it = perAddress.find(peer); it != perAddress.end() && --it->second == 0)
        perAddress.erase(it);
      --connections;
      if (draining && connections == 0)
        done = std::exchange(drained, nullptr);
    }
    // Called after the mutex is released, since the callback may destroy the HttpServer, whose
    // destructor takes it.
    if (done)
      done();
  }
  // Indexed by status less 400: a 503 adds to refusals[103]. Statuses outside 400 to 599 are left
  // to the metrics.
  void Count(int status) {
    if (status >= 400 && status < 600)
      ++refusals[static_cast<std::size_t>(status - 400)];
  }
  void SummariseEveryMinute();
  void Summarise(const char* when);
};

namespace {

constexpr auto kSummaryInterval = std::chrono::minutes(1);

// Only labels the request for the metrics; Dispatch decides the answer by itself. The label
// ignores the outcome, so a POST to /metrics answered 405 is still counted under kMetrics, and the
// test clock's path falls to kOther.
ServerMetrics::Route RouteOf(std::string_view target) {
  using Route = ServerMetrics::Route;
  if (target == "/healthz")
    return Route::kHealth;
  if (target == "/metrics")
    return Route::kMetrics;
  if (LeaderboardSite::Handles(target))
    return Route::kWeb;
  if (target.starts_with(kBasePath)) {
    const std::string_view type = target.substr(kBasePath.size());
    if (type == "getbalance")
      return Route::kBalance;
    if (type == "getleaderboard")
      return Route::kLeaderboard;
    if (type == "uploadsave")
      return Route::kUpload;
  }
  return Route::kOther;
}

// The content type is read off the body: a 200 that begins with '{' is JSON, while "ok" or an
// error is plain text. version is in Beast's form, 11 for HTTP/1.1.
Response Plain(int status, std::string body, unsigned version, bool keepAlive) {
  Response response{static_cast<http::status>(status), version};
  response.set(http::field::server, "quenvale-server");
  response.set(http::field::content_type, status == 200 && !body.empty() && body.front() == '{'
                                              ? "application/json"
                                              : "text/plain; charset=utf-8");
  // HTTP requires a 401 to name the scheme the client should authenticate with.
  if (status == 401)
    response.set(http::field::www_authenticate, "Bearer");
  response.keep_alive(keepAlive);
  response.body() = std::move(body);
  // Sets Content-Length from the body, so it must come after the body is in place.
  response.prepare_payload();
  return response;
}

// One connection. Its handlers run on the stream's strand, so its members need no lock, and each
// handler holds a reference to the session: when no operation is pending the session is destroyed
// and its place given back. One read or write is under way at a time.
template <typename Stream>
class Session final : public HttpServer::Shared::Connection,
                      public std::enable_shared_from_this<Session<Stream>> {
 public:
  static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

  // For a connection Admit() has counted in.
  Session(std::shared_ptr<HttpServer::Shared> shared, const net::ip::address& peer, Stream stream)
      : shared_(std::move(shared)), peer_(peer), stream_(std::move(stream)) {}
  // Undoes Admit, whether or not Enter was called.
  ~Session() override { shared_->Leave(place_, peer_); }

  // Cannot be part of the constructor: shared_from_this works only once a shared_ptr owns the
  // session.
  void Enter() { place_ = shared_->Enter(this->shared_from_this()); }

  void Drain() override {
    // May be called from any thread, so the flags are changed on the strand. A session still in
    // its TLS handshake is not reading yet; Read sees draining_ and closes it.
    net::post(stream_.get_executor(), [self = this->shared_from_this()] {
      self->draining_ = true;
      // The cancel below makes the pending read end with operation_aborted, which OnRead turns
      // into a graceful close. reading_ is checked first because parser_ is empty before the first
      // read.
      self->keepAlive_ = false;
      // Waiting for a request of which nothing came: closed now. Any other finishes first.
      if (self->reading_ && !self->parser_->got_some())
        beast::get_lowest_layer(self->stream_).cancel();
    });
  }

  void Run() {
    // The caller is on the acceptor's strand; this moves the work to the connection's own.
    net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->Start(); });
  }

 private:
  void Start() {
    if constexpr (!kTls) {
      Read(shared_->limits.readTimeout);
    } else {
      beast::get_lowest_layer(stream_).expires_after(shared_->limits.readTimeout);
      // On a failed handshake nothing more is started, so the handler's reference is the last and
      // the socket closes with the session.
      stream_.async_handshake(net::ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code error) {
                                if (!error)
                                  self->Read(self->shared_->limits.readTimeout);
                              });
    }
  }

  void Read(std::chrono::milliseconds timeout) {
    if (draining_)
      return Close(true);
    reading_ = true;
    // A Beast parser takes one message, so each request gets a new one. buffer_ is kept, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(shared_->limits.bodyBytes);
    parser_->header_limit(static_cast<std::uint32_t>(shared_->limits.headerBytes));
    // One deadline for the wait and the whole request: a client sending a byte now and then does
    // not extend it.
    beast::get_lowest_layer(stream_).expires_after(timeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
  }

  void OnRead(beast::error_code error) {
    reading_ = false;
    // The peer dropped the TLS connection without a close_notify, so none is sent back.
    if (error == net::ssl::error::stream_truncated)
      return Close(false);
    if (error == http::error::end_of_stream || error == net::error::eof)
      return Close(true);
    // The abort came from Drain's cancel of an idle read, not from a fault on the connection.
    if (error == net::error::operation_aborted && draining_)
      return Close(true);
    if (error == beast::error::timeout) {
      // Counted as timed out alone: the timeout has closed the socket, so its 408 seldom arrives.
      ++shared_->timedOut;
      // A client that had begun a request is told of the timeout; an idle one has asked nothing
      // and is just closed.
      if (parser_->got_some()) {
        keepAlive_ = false;
        return Send(Plain(408, "request timed out", 11, false), kRefusalWriteTime);
      }
      return Close(false);
    }
    if (error == http::error::body_limit)
      return Refuse(413, "body too large");
    if (error == http::error::header_limit)
      return Refuse(431, "header too large");
    // A request cut off midway also ends here; if the peer is gone, writing the 400 fails and Send
    // closes the connection.
    if (error)
      return Refuse(400, "unreadable request");
    request_ = parser_->release();
    Dispatch();
  }

  // Records the answer's route, status and time since the request was read whole.
  void Measure(int status) {
    shared_->game.Metrics().Request(route_, status, std::chrono::steady_clock::now() - read_);
  }

  // Answers a request that was not read whole. It has no known route, start time or version, so it
  // is measured under kOther with almost no duration. The connection is closed, because where the
  // next request would begin is unknown.
  void Refuse(int status, std::string why) {
    shared_->Count(status);
    route_ = ServerMetrics::Route::kOther;
    read_ = std::chrono::steady_clock::now();
    Measure(status);
    keepAlive_ = false;
    Send(Plain(status, std::move(why), 11, false), kRefusalWriteTime);
  }

  // Relies on route_ and read_, which Dispatch set for this request. keepAlive_ is read here and
  // not earlier, so a drain that began while an upload was being written is honoured.
  void Answer(Reply reply) {
    shared_->Count(reply.status);
    Measure(reply.status);
    Send(Plain(reply.status, std::move(reply.body), request_.version(), keepAlive_),
         shared_->limits.readTimeout);
  }

  // Unlike Plain, takes the content type and further headers from the reply; a header named there
  // replaces the one set before it.
  void AnswerWeb(WebReply reply) {
    shared_->Count(reply.status);
    Measure(reply.status);
    Response response{static_cast<http::status>(reply.status), request_.version()};
    response.set(http::field::server, "quenvale-server");
    response.set(http::field::content_type, reply.contentType);
    for (const auto& [name, value] : reply.headers)
      response.set(name, value);
    response.keep_alive(keepAlive_);
    response.body() = std::move(reply.body);
    response.prepare_payload();
    Send(std::move(response), shared_->limits.readTimeout);
  }

  // Every path answers exactly once, at once or through the upload's callback. The next read
  // starts only after that answer is sent, so a path without one would leave the connection
  // hanging.
  void Dispatch() {
    keepAlive_ = request_.keep_alive() && !draining_;
    const std::string_view target(request_.target().data(), request_.target().size());
    read_ = std::chrono::steady_clock::now();
    route_ = RouteOf(target);
    if (target == "/metrics") {
      if (request_.method() != http::verb::get)
        return Answer({405, "method not allowed"});
      std::size_t connections = 0;
      {
        // Includes this connection and those idle between requests.
        std::lock_guard lock(shared_->connectionsMutex);
        connections = shared_->connections;
      }
      WebReply reply;
      reply.contentType = "text/plain; version=0.0.4; charset=utf-8";
      reply.body = shared_->game.Metrics().Text(shared_->game.PlayerCount(), shared_->game.FlaggedCount(),
                                                connections);
      return AnswerWeb(std::move(reply));
    }
    if (target == "/healthz") {
      if (request_.method() != http::verb::get)
        return Answer({405, "method not allowed"});
      return Answer({200, "ok"});
    }
    if (LeaderboardSite::Handles(target)) {
      if (request_.method() != http::verb::get)
        return Answer({405, "method not allowed"});
      // Without the header the site gets an empty validator.
      const auto validator = request_.find(http::field::if_none_match);
      std::string_view ifNoneMatch;
      if (validator != request_.end())
        ifNoneMatch = std::string_view(validator->value().data(), validator->value().size());
      return AnswerWeb(shared_->site.Get(target, ifNoneMatch));
    }
    // Without the test clock this path is answered 404 like any unknown one.
    const bool clockRoute = shared_->testClock && target == "/admin/clock/advance";
    const bool gameRoute = target.starts_with(kBasePath);
    if (!clockRoute && !gameRoute)
      return Answer({404, "not found"});
    // Comes after the path check, so an unknown path is a 404 whatever its method.
    if (request_.method() != http::verb::post)
      return Answer({405, "method not allowed"});

    // Takes the body alone; target and the headers read below still point into request_.
    std::string body = std::move(request_.body());
    const auto encoding = request_.find(http::field::content_encoding);
    // Old clients name gzip over a plain body: only gzip data is inflated.
    if (encoding != request_.end() && beast::iequals(encoding->value(), "gzip") && IsGzip(body)) {
      // The body limit applied to the compressed bytes is applied again to the inflated ones;
      // tooLarge tells a 413 from a 400.
      bool tooLarge = false;
      std::optional<std::string> inflated = Inflate(body, shared_->limits.bodyBytes, tooLarge);
      if (!inflated)
        return Answer(tooLarge ? Reply{413, "body too large"} : Reply{400, "unreadable gzip body"});
      body = std::move(*inflated);
    }

    if (clockRoute) {
      std::int64_t millis = 0;
      // The whole body must be one number from 0 up: "500" advances the clock by half a second,
      // while "500 ms", "-5", an empty body or a value beyond 64 bits gets a 400.
      const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), millis);
      if (ec != std::errc() || end != body.data() + body.size() || millis < 0)
        return Answer({400, "milliseconds expected"});
      shared_->clock.Advance(millis);
      return Answer({200, std::to_string(shared_->clock.NowMillis())});
    }
    // The type follows the base path with no slash between: "/backend/quenvalegetbalance" gives
    // "getbalance".
    const std::string_view type = target.substr(kBasePath.size());
    if (type == "getbalance")
      return Answer(shared_->game.GetBalance(body));
    if (type == "getleaderboard")
      return Answer(shared_->game.GetLeaderboard(body));
    if (type == "uploadsave") {
      // Answered from the writer thread once durable; back on this connection's strand to send.
      const auto authorization = request_.find(http::field::authorization);
      // A view into request_. body is a local that dies when Dispatch returns, so UploadSave must
      // be done with both views by the time it returns.
      const std::string_view key =
          authorization == request_.end()
              ? std::string_view()
              : BearerToken({authorization->value().data(), authorization->value().size()});
      // The captured self keeps the session alive while no read or write is pending. Posting also
      // covers a refused body, whose callback runs at once inside this call.
      shared_->game.UploadSave(body, key, ClientAddress(), [self = this->shared_from_this()](Reply reply) {
        net::post(self->stream_.get_executor(),
                  [self, reply = std::move(reply)]() mutable { self->Answer(std::move(reply)); });
      });
      return;
    }
    return Answer({404, "not found"});
  }

  // The peer's address; for a trusted proxy, the address its X-Forwarded-For adds last (the earlier ones
  // are whatever the client wrote).
  std::string ClientAddress() const {
    // A peer that has already disconnected has no endpoint to ask for, and is named "-".
    beast::error_code error;
    const tcp::endpoint peer = beast::get_lowest_layer(stream_).socket().remote_endpoint(error);
    if (error)
      return "-";
    const net::ip::address address = Unmapped(peer.address());
    const auto& proxies = shared_->limits.trustedProxies;
    if (std::find(proxies.begin(), proxies.end(), address) == proxies.end())
      return address.to_string();
    std::string_view named;
    const auto [first, last] = request_.equal_range("X-Forwarded-For");
    // When the header appears several times the last one counts, and in it the part after the last
    // comma: "a, b, c" leaves " c", trimmed to "c".
    for (auto field = first; field != last; ++field)
      named = std::string_view(field->value().data(), field->value().size());
    if (const std::size_t comma = named.rfind(','); comma != std::string_view::npos)
      named = named.substr(comma + 1);
    while (!named.empty() && (named.front() == ' ' || named.front() == '\t'))
      named.remove_prefix(1);
    while (!named.empty() && (named.back() == ' ' || named.back() == '\t'))
      named.remove_suffix(1);
    const net::ip::address client = net::ip::make_address(std::string(named), error);
    // A missing or unparsable entry falls back to the proxy's own address.
    return error ? address.to_string() : Unmapped(client).to_string();
  }

  void Send(Response response, std::chrono::steady_clock::duration timeout) {
    // async_write keeps a reference until it completes, so the response must live in the session
    // and not on this stack.
    response_ = std::move(response);
    beast::get_lowest_layer(stream_).expires_after(timeout);
    http::async_write(stream_, response_,
                      [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                        // keepAlive_ is read when the write ends, so a Drain that came during it
                        // closes the connection instead of reading on.
                        if (error || !self->keepAlive_)
                          return self->Close(!error);
                        self->Read(self->shared_->limits.idleTimeout);
                      });
  }

  // Closes the connection; gracefully, a TLS one sends its close_notify first (within a bounded time).
  void Close(bool graceful) {
    // The socket is closed whatever becomes of the TLS shutdown; a plain connection goes there
    // directly.
    if constexpr (kTls) {
      if (graceful) {
        beast::get_lowest_layer(stream_).expires_after(kRefusalWriteTime);
        stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->CloseSocket(); });
        return;
      }
    }
    CloseSocket();
  }

  void CloseSocket() {
    // Ends the sending side after the data already queued. An error is ignored, since the socket
    // may be closed already, by a timeout for instance.
    beast::error_code ignored;
    beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
    beast::get_lowest_layer(stream_).close();
  }

  std::shared_ptr<HttpServer::Shared> shared_;
  // The very address Admit counted, kept because Leave must take down the same entry and a closed
  // socket can no longer tell it.
  const net::ip::address peer_;
  std::optional<HttpServer::Shared::Place> place_;
  Stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  Request request_;
  Response response_;
  bool keepAlive_ = true;
  ServerMetrics::Route route_ = ServerMetrics::Route::kOther;
  std::chrono::steady_clock::time_point read_{};
  bool reading_ = false;   // a read of the next request is under way
  bool draining_ = false;  // the server is stopping: no request after the one under way
};

// A connection beyond a bound: told 503 and closed, without reading its request.
void Overloaded(tcp::socket socket, const char* why) {
  // Never admitted, so there is no Session and no Leave. The handler's copies of the two pointers
  // keep stream and response alive until the write ends.
  auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
  auto response = std::make_shared<Response>(Plain(503, why, 11, false));
  stream->expires_after(kRefusalWriteTime);
  http::async_write(*stream, *response, [stream, response](beast::error_code, std::size_t) {
    beast::error_code ignored;
    stream->socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream->close();
  });
}

template <typename Stream>
void Serve(const std::shared_ptr<HttpServer::Shared>& shared, const net::ip::address& peer, Stream stream) {
  // Entered before it runs, so a drain can reach it from its first read on.
  auto session = std::make_shared<Session<Stream>>(shared, peer, std::move(stream));
  session->Enter();
  session->Run();
}

}  // namespace

void HttpServer::Shared::Accept() {
  // Reached when the retry timer below fires after Stop has closed the acceptor.
  if (!acceptor.is_open())
    return;  // draining
  // Each socket gets a new strand, on which all of its session's handlers then run. One accept is
  // pending at a time, and the next is asked for at the end of the handler.
  acceptor.async_accept(
      net::make_strand(io), [self = shared_from_this()](beast::error_code error, tcp::socket socket) {
        if (error == net::error::operation_aborted)
          return;
        if (error) {
          // Out of descriptors or the like: try again shortly rather than spin.
          auto timer = std::make_shared<net::steady_timer>(self->acceptor.get_executor(),
                                                           std::chrono::milliseconds(50));
          timer->async_wait([self, timer](beast::error_code) { self->Accept(); });
          return;
        }
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        // If the peer is already gone this is a default address; Admit and Leave are given the
        // same value, so the counts still balance.
        const net::ip::address peer = socket.remote_endpoint(ignored).address();
        switch (self->Admit(peer)) {
          case Admission::kAtTheCap:
            ++self->refusedAtTheCap;
            Overloaded(std::move(socket), "overloaded");
            break;
          case Admission::kAtTheAddressBound:
            ++self->refusedAtTheAddressBound;
            Overloaded(std::move(socket), "too many connections from one address");
            break;
          case Admission::kAdmitted:
            if (self->tls != nullptr) {
              Serve(self, peer,
                    beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *self->tls));
            } else {
              Serve(self, peer, beast::tcp_stream(std::move(socket)));
            }
            break;
        }
        self->Accept();
      });
}

void HttpServer::Shared::SummariseEveryMinute() {
  // Each run arms the next, until Stop cancels the timer and the chain ends.
  summaryTimer.expires_after(kSummaryInterval);
  summaryTimer.async_wait([self = shared_from_this()](beast::error_code error) {
    if (error)
      return;  // cancelled: the server is stopping
    self->Summarise("in the last minute");
    self->SummariseEveryMinute();
  });
}

void HttpServer::Shared::Summarise(const char* when) {
  std::string line;
  // Each counter is read and reset in one exchange, so an event counted meanwhile goes to the next
  // line rather than being lost. A full line reads "in the last minute: 3 connections refused at
  // the cap of 100, 2 connections timed out; answered 404 x5"; with nothing counted, nothing is
  // printed.
  auto add = [&line](std::size_t n, const std::string& what) {
    if (n == 0)
      return;
    line += line.empty() ? " " : ", ";
    line += std::to_string(n) + " " + what;
  };
  add(refusedAtTheCap.exchange(0),
      "connections refused at the cap of " + std::to_string(limits.maxConnections));
  add(refusedAtTheAddressBound.exchange(0),
      "refused at " + std::to_string(limits.maxConnectionsPerAddress) + " from one address");
  add(timedOut.exchange(0), "connections timed out");
  std::string statuses;
  for (std::size_t i = 0; i < refusals.size(); ++i) {
    if (const std::size_t n = refusals[i].exchange(0); n > 0)
      statuses += " " + std::to_string(400 + i) + " x" + std::to_string(n);
  }
  if (!statuses.empty())
    line += (line.empty() ? " answered" : "; answered") + statuses;
  if (!line.empty())
    std::fprintf(stderr, "%s:%s\n", when, line.c_str());
}

// Opens, binds and listens here, so a port in use throws to the caller and Port() works before
// Start. Connections arriving before Start wait in the listen queue.
HttpServer::HttpServer(net::io_context& io, const tcp::endpoint& endpoint, GameServer& game,
                       ServerClock& clock, HttpLimits limits, bool testClock, net::ssl::context* tls)
    : shared_(std::make_shared<Shared>(io, game, clock, limits, testClock, tls)) {
  tcp::acceptor& acceptor = shared_->acceptor;
  acceptor.open(endpoint.protocol());
  // Lets a restarted server bind while connections of the previous run linger in TIME_WAIT.
  acceptor.set_option(net::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen(net::socket_base::max_listen_connections);
}

// Does not stop accepting: the pending accept keeps Shared alive, so Stop or Drain has to come
// first.
HttpServer::~HttpServer() {
  {
    // Connections still open end with the I/O context, after the server's owner has moved on.
    std::lock_guard lock(shared_->connectionsMutex);
    shared_->drained = nullptr;
  }
  shared_->Summarise("before stopping");
}

// Gives the port actually bound, which matters when the endpoint asked for port 0 and the system
// chose one.
unsigned short HttpServer::Port() const {
  return shared_->acceptor.local_endpoint().port();
}

// Goes through the acceptor's strand because the acceptor and timer may not be used from two
// threads at once.
void HttpServer::Start() {
  net::dispatch(shared_->acceptor.get_executor(), [shared = shared_] {
    shared->Accept();
    shared->SummariseEveryMinute();
  });
}

// Ends accepting and the minute's summaries but leaves open connections alone. The pending accept
// finishes with operation_aborted.
void HttpServer::Stop() {
  net::dispatch(shared_->acceptor.get_executor(), [shared = shared_] {
    beast::error_code ignored;
    shared->acceptor.close(ignored);
    shared->summaryTimer.cancel();
  });
}

// drained is called once: here, before returning, when no connection is counted, and otherwise by
// the Leave of the last one, on whatever thread that runs.
void HttpServer::Drain(std::function<void()> drained) {
  Stop();
  // Outlives the lock below on purpose: dropping the last reference to a session runs its
  // destructor, whose Leave takes the same mutex and would deadlock.
  std::vector<std::shared_ptr<Shared::Connection>> open;
  bool none = false;
  {
    std::lock_guard lock(shared_->connectionsMutex);
    shared_->draining = true;
    for (const std::weak_ptr<Shared::Connection>& connection : shared_->open) {
      if (std::shared_ptr<Shared::Connection> live = connection.lock())
        open.push_back(std::move(live));
    }
    // Asks the count and not the list, which lacks a connection admitted but not yet entered.
    none = shared_->connections == 0;
    if (!none)
      shared_->drained = std::move(drained);
  }
  // A connection that enters after the walk sees the draining flag and is told by Shared::Enter
  // instead.
  for (const std::shared_ptr<Shared::Connection>& connection : open)
    connection->Drain();
  if (none)
    drained();
}

}  // namespace quenvale::backend
