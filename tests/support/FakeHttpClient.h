#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/HttpClient.h"

namespace quenvale::testing {

// One request the game posted, with the exchange the test finishes.
struct Posted {
  std::string url;
  std::string body;
  HttpHeaders headers;
  float timeout = 0.0f;
  std::shared_ptr<HttpRequest> request;
};

// A network client that keeps every request open until the test finishes it.
class FakeHttpClient : public IHttpClient {
 public:
  std::shared_ptr<HttpRequest> Post(std::string url, std::string body, HttpHeaders headers,
                                    float timeout) override {
    auto request = std::make_shared<HttpRequest>();
    posted.push_back({std::move(url), std::move(body), std::move(headers), timeout, request});
    return request;
  }
  // The requests not finished yet, oldest first.
  std::vector<Posted*> Open() {
    std::vector<Posted*> open;
    for (Posted& p : posted)
      if (!p.request->IsDone())
        open.push_back(&p);
    return open;
  }
  // The oldest open request whose URL ends with the request type, or null.
  Posted* OldestOpen(const std::string& type) {
    for (Posted* p : Open())
      if (p->url.ends_with(type))
        return p;
    return nullptr;
  }
  // The newest open request of the type, or null.
  Posted* NewestOpen(const std::string& type) {
    const std::vector<Posted*> open = Open();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
      if ((*it)->url.ends_with(type))
        return *it;
    return nullptr;
  }
  std::size_t OpenCount(const std::string& type) {
    std::size_t n = 0;
    for (Posted* p : Open())
      n += p->url.ends_with(type);
    return n;
  }
  std::vector<Posted> posted;
};

}  // namespace quenvale::testing
