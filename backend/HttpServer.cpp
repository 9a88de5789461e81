#include "backend/HttpServer.h"

#include <zlib.h>

#include <algorithm>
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
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quenvale::backend {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

constexpr std::string_view kBasePath = "/backend/quenvale";
constexpr auto kRefusalWriteTime = std::chrono::seconds(2);

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// The gzip data in body, inflated, or nothing when it is not gzip data; tooLarge when it grows past max.
std::optional<std::string> Inflate(std::string_view body, std::size_t max, bool& tooLarge) {
  z_stream z{};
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
    if (out.size() > max) {
      tooLarge = true;
      inflateEnd(&z);
      return std::nullopt;
    }
    if (rc == Z_BUF_ERROR && z.avail_in == 0)
      break;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END)
    return std::nullopt;
  return out;
}

// An IPv4 peer reached over an IPv6 socket counts as its IPv4 address.
net::ip::address Unmapped(const net::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
  return address;
}

bool IsGzip(std::string_view body) {
  return body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1f &&
         static_cast<unsigned char>(body[1]) == 0x8b;
}

}  // namespace

struct HttpServer::Shared : std::enable_shared_from_this<HttpServer::Shared> {
  Shared(net::io_context& context, GameServer& g, ServerClock& c, HttpLimits l, bool test,
         net::ssl::context* t)
      : io(context),
        acceptor(net::make_strand(context)),
        game(g),
        clock(c),
        limits(l),
        testClock(test),
        tls(t) {}

  net::io_context& io;
  tcp::acceptor acceptor;
  GameServer& game;
  ServerClock& clock;
  HttpLimits limits;
  bool testClock;
  net::ssl::context* tls;
  std::atomic<std::size_t> connections{0};

  void Accept();
  void Log(int status, const Request* request) const {
    if (status < 400)
      return;  // answers are not logged; refusals one line each, never a body
    std::fprintf(stderr, "%d %s %.*s\n", status,
                 request ? std::string(request->method_string()).c_str() : "-",
                 request ? static_cast<int>(std::min<std::size_t>(request->target().size(), 80)) : 1,
                 request ? request->target().data() : "-");
  }
};

namespace {

Response Plain(int status, std::string body, unsigned version, bool keepAlive) {
  Response response{static_cast<http::status>(status), version};
  response.set(http::field::server, "quenvale-server");
  response.set(http::field::content_type, status == 200 && !body.empty() && body.front() == '{'
                                              ? "application/json"
                                              : "text/plain; charset=utf-8");
  response.keep_alive(keepAlive);
  response.body() = std::move(body);
  response.prepare_payload();
  return response;
}

template <typename Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
 public:
  Session(std::shared_ptr<HttpServer::Shared> shared, Stream stream)
      : shared_(std::move(shared)), stream_(std::move(stream)) {}
  ~Session() { --shared_->connections; }

  void Run() {
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      Read(shared_->limits.readTimeout);
    } else {
      beast::get_lowest_layer(stream_).expires_after(shared_->limits.readTimeout);
      stream_.async_handshake(net::ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code error) {
                                if (!error)
                                  self->Read(self->shared_->limits.readTimeout);
                              });
    }
  }

 private:
  void Read(std::chrono::milliseconds timeout) {
    parser_.emplace();
    parser_->body_limit(shared_->limits.bodyBytes);
    parser_->header_limit(static_cast<std::uint32_t>(shared_->limits.headerBytes));
    beast::get_lowest_layer(stream_).expires_after(timeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
  }

  void OnRead(beast::error_code error) {
    if (error == http::error::end_of_stream || error == net::error::eof ||
        error == net::ssl::error::stream_truncated)
      return Close();
    if (error == beast::error::timeout) {
      if (parser_->got_some())
        return Refuse(408, "request timed out", nullptr);
      return Close();
    }
    if (error == http::error::body_limit)
      return Refuse(413, "body too large", nullptr);
    if (error == http::error::header_limit)
      return Refuse(431, "header too large", nullptr);
    if (error)
      return Refuse(400, "unreadable request", nullptr);
    request_ = parser_->release();
    Dispatch();
  }

  void Refuse(int status, std::string why, const Request* request) {
    shared_->Log(status, request);
    keepAlive_ = false;
    Send(Plain(status, std::move(why), 11, false), kRefusalWriteTime);
  }

  void Answer(Reply reply) {
    shared_->Log(reply.status, &request_);
    Send(Plain(reply.status, std::move(reply.body), request_.version(), keepAlive_),
         shared_->limits.readTimeout);
  }

  void Dispatch() {
    keepAlive_ = request_.keep_alive();
    const std::string_view target(request_.target().data(), request_.target().size());
    if (target == "/healthz") {
      if (request_.method() != http::verb::get)
        return Answer({405, "method not allowed"});
      return Answer({200, "ok"});
    }
    const bool clockRoute = shared_->testClock && target == "/admin/clock/advance";
    const bool gameRoute = target.starts_with(kBasePath);
    if (!clockRoute && !gameRoute)
      return Answer({404, "not found"});
    if (request_.method() != http::verb::post)
      return Answer({405, "method not allowed"});

    std::string body = std::move(request_.body());
    const auto encoding = request_.find(http::field::content_encoding);
    // Old clients name gzip over a plain body: only gzip data is inflated.
    if (encoding != request_.end() && beast::iequals(encoding->value(), "gzip") && IsGzip(body)) {
      bool tooLarge = false;
      std::optional<std::string> inflated = Inflate(body, shared_->limits.bodyBytes, tooLarge);
      if (!inflated)
        return Answer(tooLarge ? Reply{413, "body too large"} : Reply{400, "unreadable gzip body"});
      body = std::move(*inflated);
    }

    if (clockRoute) {
      std::int64_t millis = 0;
      const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), millis);
      if (ec != std::errc() || end != body.data() + body.size() || millis < 0)
        return Answer({400, "milliseconds expected"});
      shared_->clock.Advance(millis);
      return Answer({200, std::to_string(shared_->clock.NowMillis())});
    }
    const std::string_view type = target.substr(kBasePath.size());
    if (type == "getbalance")
      return Answer(shared_->game.GetBalance(body));
    if (type == "getleaderboard")
      return Answer(shared_->game.GetLeaderboard(body));
    if (type == "uploadsave") {
      // Answered from the writer thread once durable; back on this connection's strand to send.
      shared_->game.UploadSave(body, ClientAddress(), [self = this->shared_from_this()](Reply reply) {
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
    for (auto field = first; field != last; ++field)
      named = std::string_view(field->value().data(), field->value().size());
    if (const std::size_t comma = named.rfind(','); comma != std::string_view::npos)
      named = named.substr(comma + 1);
    while (!named.empty() && (named.front() == ' ' || named.front() == '\t'))
      named.remove_prefix(1);
    while (!named.empty() && (named.back() == ' ' || named.back() == '\t'))
      named.remove_suffix(1);
    const net::ip::address client = net::ip::make_address(std::string(named), error);
    return error ? address.to_string() : Unmapped(client).to_string();
  }

  void Send(Response response, std::chrono::steady_clock::duration timeout) {
    response_ = std::move(response);
    beast::get_lowest_layer(stream_).expires_after(timeout);
    http::async_write(stream_, response_,
                      [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                        if (error || !self->keepAlive_)
                          return self->Close();
                        self->Read(self->shared_->limits.idleTimeout);
                      });
  }

  void Close() {
    beast::error_code ignored;
    beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
    beast::get_lowest_layer(stream_).close();
  }

  std::shared_ptr<HttpServer::Shared> shared_;
  Stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  Request request_;
  Response response_;
  bool keepAlive_ = true;
};

// A connection beyond the cap: told 503 and closed, without reading its request.
void Overloaded(tcp::socket socket) {
  auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
  auto response = std::make_shared<Response>(Plain(503, "overloaded", 11, false));
  stream->expires_after(kRefusalWriteTime);
  http::async_write(*stream, *response, [stream, response](beast::error_code, std::size_t) {
    beast::error_code ignored;
    stream->socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream->close();
  });
}

}  // namespace

void HttpServer::Shared::Accept() {
  acceptor.async_accept(net::make_strand(io), [self = shared_from_this()](beast::error_code error,
                                                                          tcp::socket socket) {
    if (error == net::error::operation_aborted)
      return;
    if (!error) {
      socket.set_option(tcp::no_delay(true), error);
      if (self->connections.load() >= self->limits.maxConnections) {
        self->Log(503, nullptr);
        Overloaded(std::move(socket));
      } else {
        ++self->connections;
        if (self->tls != nullptr) {
          std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
              self, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *self->tls))
              ->Run();
        } else {
          std::make_shared<Session<beast::tcp_stream>>(self, beast::tcp_stream(std::move(socket)))->Run();
        }
      }
    }
    if (error) {
      // Out of descriptors or the like: try again shortly rather than spin.
      auto timer =
          std::make_shared<net::steady_timer>(self->acceptor.get_executor(), std::chrono::milliseconds(50));
      timer->async_wait([self, timer](beast::error_code) { self->Accept(); });
      return;
    }
    self->Accept();
  });
}

HttpServer::HttpServer(net::io_context& io, const tcp::endpoint& endpoint, GameServer& game,
                       ServerClock& clock, HttpLimits limits, bool testClock, net::ssl::context* tls)
    : shared_(std::make_shared<Shared>(io, game, clock, limits, testClock, tls)) {
  tcp::acceptor& acceptor = shared_->acceptor;
  acceptor.open(endpoint.protocol());
  acceptor.set_option(net::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen(net::socket_base::max_listen_connections);
}

HttpServer::~HttpServer() = default;

unsigned short HttpServer::Port() const {
  return shared_->acceptor.local_endpoint().port();
}

void HttpServer::Start() {
  net::dispatch(shared_->acceptor.get_executor(), [shared = shared_] { shared->Accept(); });
}

void HttpServer::Stop() {
  net::dispatch(shared_->acceptor.get_executor(), [shared = shared_] {
    beast::error_code ignored;
    shared->acceptor.close(ignored);
  });
}

}  // namespace quenvale::backend
