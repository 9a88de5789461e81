#pragma once

// The rankings' web site against the real server: players written straight into the operator's database
// (so names the upload's rules would refuse get in), and plain GETs that keep the answer's headers.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "backend/OpenStorage.h"

namespace quenvale::testing_backend {

struct WebAnswer {
  int status = 0;
  std::string body;
  http::fields headers;
  std::string Header(std::string_view name) const {
    const auto it = headers.find(beast::string_view(name.data(), name.size()));
    return it == headers.end() ? std::string() : std::string(it->value());
  }
};

inline WebAnswer WebGet(unsigned short port, const std::string& target,
                        const std::vector<std::pair<http::field, std::string>>& extra = {}) {
  net::io_context io;
  tcp::socket socket(io);
  socket.connect({net::ip::make_address("127.0.0.1"), port});
  http::request<http::empty_body> request{http::verb::get, target, 11};
  request.set(http::field::host, "127.0.0.1");
  for (const auto& [name, value] : extra)
    request.set(name, value);
  http::write(socket, request);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(16 * 1024 * 1024);
  beast::error_code error;
  http::read(socket, buffer, parser, error);
  if (error)
    return {0, error.message(), {}};
  WebAnswer answer{static_cast<int>(parser.get().result_int()), parser.get().body(), {}};
  for (const auto& field : parser.get())
    answer.headers.insert(field.name_string(), field.value());
  return answer;
}

// A ranked player as the operator's database holds it.
inline backend::PlayerRow Row(unsigned n, std::string name, std::string total, std::string country = "DE") {
  backend::PlayerRow row;
  row.id = PlayerId(n);
  row.name = std::move(name);
  row.country = std::move(country);
  row.total = std::move(total);
  row.levels = "[]";
  row.production = "0";
  row.version = "1.0.0";
  row.platform = "LINUX";
  return row;
}

// Writes rows and settings into the database at db before a server opens it.
inline void Seed(const std::filesystem::path& db, const std::vector<backend::PlayerRow>& rows,
                 const backend::Settings* settings = nullptr) {
  const std::unique_ptr<backend::IStorage> storage = backend::OpenStorage(StoreFor(db), false);
  storage->ChangedElsewhere();
  if (settings != nullptr)
    storage->SaveSettings(*settings);
  ASSERT_TRUE(storage->WritePlayers(rows));
}

inline std::int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace quenvale::testing_backend
