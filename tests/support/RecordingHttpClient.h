#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/HttpClient.h"
#include "support/FakeHttpClient.h"

namespace quenvale::testing {

// A network client that passes every request on to another and keeps it, body and all, so that a test can
// see what was posted and when each exchange ends.
class RecordingHttpClient : public IHttpClient {
 public:
  explicit RecordingHttpClient(IHttpClient& inner) : inner_(inner) {}
  std::shared_ptr<HttpRequest> Post(std::string url, std::string body, HttpHeaders headers,
                                    float timeout) override {
    std::shared_ptr<HttpRequest> request = inner_.Post(url, body, headers, timeout);
    posted.push_back({std::move(url), std::move(body), std::move(headers), timeout, request});
    return request;
  }
  bool AnyOpen() const {
    for (const Posted& p : posted)
      if (!p.request->IsDone())
        return true;
    return false;
  }
  std::vector<Posted> posted;

 private:
  IHttpClient& inner_;
};

}  // namespace quenvale::testing
