#pragma once

#include <zlib.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace quenvale::test {

// A request as the server read it; header names in lower case, in the order they came.
struct ReceivedRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // as it came over the wire

  // Every value of the header called name (lower case).
  std::vector<std::string> Values(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : headers) {
      if (key == name) {
        values.push_back(value);
      }
    }
    return values;
  }
};

// The data of a gzip stream; throws when it is not one.
inline std::string Gunzip(const std::string& data) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) {
    throw std::runtime_error("inflateInit2 failed");
  }
  std::string out;
  char chunk[4096];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) {
      break;
    }
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) {
    throw std::runtime_error("not a complete gzip stream");
  }
  return out;
}

// A loopback port nothing listens on: bound, never listened to, then closed.
inline unsigned short RefusingPort() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();
}

// An HTTP/1.1 server with keep-alive on 127.0.0.1 and an ephemeral port, run by its own thread, that
// records what it reads and either answers every request alike or never answers. With a certificate and
// key it speaks TLS.
class LoopbackHttpServer {
 public:
  struct Options {
    bool answer = true;  // false: read requests and hold the connection without answering
    int status = 200;
    std::string body = "ok";
    // Bodies for particular request targets, in place of body.
    std::vector<std::pair<std::string, std::string>> bodiesByTarget;
    std::string certFile;  // PEM chain and key: both set for TLS
    std::string keyFile;

    // The same, answering requests for target with this body instead.
    Options WithBodyFor(std::string target, std::string targetBody) const {
      Options answering = *this;
      answering.bodiesByTarget.emplace_back(std::move(target), std::move(targetBody));
      return answering;
    }
    const std::string& BodyFor(std::string_view target) const {
      for (const auto& [path, answer] : bodiesByTarget) {
        if (path == target) {
          return answer;
        }
      }
      return body;
    }

    // The same, speaking TLS with this certificate chain and key.
    Options Tls(std::string cert, std::string key) const {
      Options tls = *this;
      tls.certFile = std::move(cert);
      tls.keyFile = std::move(key);
      return tls;
    }
  };
  static Options Answering(int status = 200, std::string body = "ok") {
    Options options;
    options.status = status;
    options.body = std::move(body);
    return options;
  }
  static Options Silent() {
    Options options;
    options.answer = false;
    return options;
  }

  explicit LoopbackHttpServer(Options options) : options_(std::move(options)) {
    namespace ssl = boost::asio::ssl;
    if (!options_.certFile.empty()) {
      tls_.emplace(ssl::context::tls_server);
      tls_->use_certificate_chain_file(options_.certFile);
      tls_->use_private_key_file(options_.keyFile, ssl::context::pem);
    }
    acceptor_.open(boost::asio::ip::tcp::v4());
    acceptor_.bind({boost::asio::ip::make_address("127.0.0.1"), 0});
    acceptor_.listen();
    Accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~LoopbackHttpServer() {
    io_.stop();
    thread_.join();
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  unsigned short port() const { return acceptor_.local_endpoint().port(); }
  std::string Url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port()) + path;
  }

  int accepted() const { return accepted_.load(); }
  int closed() const { return closed_.load(); }  // connections the client closed or broke
  int handshakesFailed() const { return handshakesFailed_.load(); }
  std::vector<ReceivedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  template <class Stream>
  class Session : public std::enable_shared_from_this<Session<Stream>> {
   public:
    Session(LoopbackHttpServer& server, Stream stream) : server_(server), stream_(std::move(stream)) {}
    void Read() {
      request_ = {};
      boost::beast::http::async_read(
          stream_, buffer_, request_,
          [self = this->shared_from_this()](boost::beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }
    Stream& stream() { return stream_; }

   private:
    void OnRead(boost::beast::error_code ec) {
      if (ec) {
        ++server_.closed_;
        return;
      }
      server_.Record(request_);
      if (!server_.options_.answer) {
        Read();  // notices the client going away
        return;
      }
      namespace http = boost::beast::http;
      response_ = http::response<http::string_body>(static_cast<http::status>(server_.options_.status),
                                                    request_.version());
      const auto target = request_.target();
      response_.body() = server_.options_.BodyFor(std::string_view(target.data(), target.size()));
      response_.keep_alive(request_.keep_alive());
      response_.prepare_payload();
      http::async_write(stream_, response_,
                        [self = this->shared_from_this()](boost::beast::error_code ec, std::size_t) {
                          if (ec) {
                            ++self->server_.closed_;
                            return;
                          }
                          self->Read();
                        });
    }

    LoopbackHttpServer& server_;
    Stream stream_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request<boost::beast::http::string_body> request_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
  };

  void Accept() {
    acceptor_.async_accept([this](boost::system::error_code ec, boost::asio::ip::tcp::socket socket) {
      if (ec) {
        return;
      }
      ++accepted_;
      if (tls_) {
        using TlsStream = boost::asio::ssl::stream<boost::asio::ip::tcp::socket>;
        auto session = std::make_shared<Session<TlsStream>>(*this, TlsStream(std::move(socket), *tls_));
        session->stream().async_handshake(boost::asio::ssl::stream_base::server,
                                          [this, session](boost::system::error_code ec) {
                                            if (ec) {
                                              ++handshakesFailed_;
                                              return;
                                            }
                                            session->Read();
                                          });
      } else {
        std::make_shared<Session<boost::asio::ip::tcp::socket>>(*this, std::move(socket))->Read();
      }
      Accept();
    });
  }

  template <class Request>
  void Record(const Request& request) {
    ReceivedRequest received;
    received.method = std::string(request.method_string());
    received.target = std::string(request.target());
    for (const auto& field : request) {
      std::string name(field.name_string());
      for (char& c : name) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      }
      received.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    received.body = request.body();
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(received));
  }

  Options options_;
  boost::asio::io_context io_;  // first: the sessions its handlers own go before it
  std::optional<boost::asio::ssl::context> tls_;
  boost::asio::ip::tcp::acceptor acceptor_{io_};
  std::atomic<int> accepted_{0};
  std::atomic<int> closed_{0};
  std::atomic<int> handshakesFailed_{0};
  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> requests_;
  std::thread thread_;
};

}  // namespace quenvale::test
