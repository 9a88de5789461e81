// The anchor of the server's bare answers: the least a Boost.Beast server does to answer GET /healthz over
// keep-alive, on as many threads as the game server is given. Prints "listening 127.0.0.1:PORT".
//
//   bench_minimal_beast THREADS
#include <utility>  // before Asio, whose awaitable.hpp uses std::exchange

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

// Each connection alternates between Read and Answer, so only one operation is pending and the
// members need no lock. Every pending handler holds a shared_ptr to the session; when one returns
// without starting another operation, the last reference goes and the socket closes.
class Session : public std::enable_shared_from_this<Session> {
 public:
  explicit Session(tcp::socket socket) : stream_(std::move(socket)) {}
  void Read() {
    // Starts from an empty message so no field of the previous request remains; buffer_ is kept,
    // as it may already hold bytes of the next one.
    request_ = {};
    // Answer sets no deadline of its own, so these 30 seconds cover the write too.
    stream_.expires_after(std::chrono::seconds(30));
    http::async_read(stream_, buffer_, request_,
                     [self = shared_from_this()](beast::error_code e, std::size_t) {
                       if (!e)
                         self->Answer();
                     });
  }

 private:
  void Answer() {
    response_ = {http::status::ok, request_.version()};
    response_.set(http::field::server, "minimal");
    response_.set(http::field::content_type, "text/plain");
    response_.keep_alive(request_.keep_alive());
    response_.body() = request_.target() == "/healthz" ? "ok" : "not found";
    // Derives Content-Length from the body, so it must come after the body is set.
    response_.prepare_payload();
    http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code e, std::size_t) {
      if (!e && self->response_.keep_alive())
        self->Read();
    });
  }
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  http::response<http::string_body> response_;
};

// Accepts one connection, then calls itself again, even after an error. The strand keeps a
// session's handlers from running at once on several threads.
void Accept(tcp::acceptor& acceptor, net::io_context& io) {
  acceptor.async_accept(net::make_strand(io), [&](beast::error_code e, tcp::socket socket) {
    if (!e) {
      socket.set_option(tcp::no_delay(true), e);
      std::make_shared<Session>(std::move(socket))->Read();
    }
    Accept(acceptor, io);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::max(1, std::min(std::stoi(argv[1]), 64)) : 6;
  net::io_context io(threads);
  tcp::acceptor acceptor(io, {net::ip::make_address("127.0.0.1"), 0});
  Accept(acceptor, io);
  std::printf("listening 127.0.0.1:%u\n", acceptor.local_endpoint().port());
  // Output to a pipe is buffered, and main now stays in run(), so a waiting reader would not see
  // the port.
  std::fflush(stdout);
  std::vector<std::jthread> pool;
  // Starts at 1 because main's own thread also runs the context: 6 threads are 5 here plus main.
  for (int i = 1; i < threads; ++i)
    pool.emplace_back([&io] { io.run(); });
  io.run();
}
