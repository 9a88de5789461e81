#include "platform/services/CurlHttpClient.h"

#include <curl/curl.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace quenvale {
namespace {

struct EasyDeleter {
  void operator()(CURL* easy) const noexcept { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const noexcept { curl_multi_cleanup(multi); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
struct DeflateDeleter {
  void operator()(z_stream* stream) const noexcept {
    deflateEnd(stream);
    delete stream;
  }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using Deflater = std::unique_ptr<z_stream, DeflateDeleter>;

// The longest time-out a caller can ask for; anything longer (or infinite) is clamped to it.
constexpr double kLongestTimeoutSeconds = 24.0 * 60.0 * 60.0;

void InitCurlOnce() {
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) {
    throw std::runtime_error(std::string("curl_global_init failed: ") + curl_easy_strerror(code));
  }
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
  });
}

// A header libcurl would send as something else than the caller meant: an empty name, a name with a colon
// or a space, or a line break or NUL anywhere (which would smuggle in headers of its own).
bool IsUnsafeHeader(const std::string& name, const std::string& value) {
  if (name.empty() || name.find_first_of(": \t\r\n", 0) != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return true;
  }
  return value.find_first_of("\r\n", 0) != std::string::npos || value.find('\0') != std::string::npos;
}

// One exchange in flight: the easy handle and everything it points into, declared before it so that it
// goes first.
struct Transfer {
  HeaderList headers;
  std::string sent;  // the compressed body; libcurl reads it in place
  std::string answer;
  std::size_t maxAnswerBytes = 0;
  bool answerTooLarge = false;
  std::shared_ptr<HttpRequest> request;
  char error[CURL_ERROR_SIZE] = {};
  EasyHandle easy;
};

std::size_t OnAnswerData(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (bytes > transfer.maxAnswerBytes - transfer.answer.size()) {
    transfer.answerTooLarge = true;
    return 0;  // ends the exchange with CURLE_WRITE_ERROR
  }
  transfer.answer.append(data, bytes);
  return bytes;
}

HttpResult TransportError(std::string message) {
  HttpResult result;
  result.transportError = true;
  result.errorMessage = std::move(message);
  return result;
}

}  // namespace

struct CurlHttpClient::Impl {
  CurlHttpSettings settings;
  MultiHandle multi;
  Deflater deflater;  // reused: a fresh stream per body costs an allocation of its tables every time
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;

  explicit Impl(CurlHttpSettings s) : settings(std::move(s)) {
    InitCurlOnce();
    multi.reset(curl_multi_init());
    if (!multi) {
      throw std::runtime_error("curl_multi_init failed");
    }
    curl_multi_setopt(multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, 1L);
    curl_multi_setopt(multi.get(), CURLMOPT_MAXCONNECTS, 8L);

    deflater.reset(new z_stream{});
    // 15 + 16: the largest window, wrapped as gzip rather than zlib. The bodies are JSON records of a few
    // hundred bytes: the fastest level and a small hash table (memory level 2) compress them as well as the
    // defaults do, in two thirds of the time, since every body starts by clearing the table.
    if (deflateInit2(deflater.get(), Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 2, Z_DEFAULT_STRATEGY) != Z_OK) {
      delete deflater.release();
      throw std::runtime_error("deflateInit2 failed");
    }
  }

  ~Impl() {
    // Easy handles leave the multi handle before either is cleaned up; the cached connections close with it.
    for (auto& [easy, transfer] : transfers) {
      curl_multi_remove_handle(multi.get(), easy);
    }
    transfers.clear();
    multi.reset();
  }

  std::string Gzip(const std::string& data) {
    if (data.size() > UINT_MAX / 2) {
      throw std::length_error("body too large to compress");
    }
    z_stream& z = *deflater;
    if (deflateReset(&z) != Z_OK) {
      throw std::runtime_error("deflateReset failed");
    }
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
      throw std::runtime_error("gzip compression failed");
    }
    out.resize(z.total_out);
    return out;
  }

  // Sets up the transfer's easy handle; returns why it could not, or an empty string.
  std::string Configure(Transfer& t, const std::string& url, const HttpHeaders& headers,
                        float timeoutSeconds) {
    for (const auto& [name, value] : headers) {
      if (IsUnsafeHeader(name, value)) {
        return "refused header '" + name + "': empty name, or a line break, colon or NUL where none may be";
      }
    }
    auto append = [&t](const std::string& line) {
      curl_slist* head = curl_slist_append(t.headers.get(), line.c_str());
      if (!head) {
        throw std::bad_alloc();
      }
      (void)t.headers.release();
      t.headers.reset(head);
    };
    for (const auto& [name, value] : headers) {
      if (!EqualsIgnoringCase(name, "content-encoding")) {
        append(name + ": " + value);
      }
    }
    append("content-encoding: gzip");
    append("Expect:");  // no "100-continue" round trip before the body

    const double seconds = std::min(static_cast<double>(timeoutSeconds), kLongestTimeoutSeconds);
    const long timeoutMs = std::max(1L, static_cast<long>(std::ceil(seconds * 1000.0)));

    CURL* easy = t.easy.get();
    CURLcode code = CURLE_OK;
    auto set = [&code, easy](CURLoption option, auto value) {
      if (code == CURLE_OK) {
        code = curl_easy_setopt(easy, option, value);
      }
    };
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    set(CURLOPT_ERRORBUFFER, t.error);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, settings.allowPlainHttp ? "http,https" : "https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) {
      set(CURLOPT_CAINFO, settings.caFile.c_str());
    }
    set(CURLOPT_TIMEOUT_MS, timeoutMs);
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDS, static_cast<const char*>(t.sent.data()));
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.sent.size()));
    set(CURLOPT_HTTPHEADER, t.headers.get());
    set(CURLOPT_WRITEFUNCTION, &OnAnswerData);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    if (code != CURLE_OK) {
      return std::string("curl setup failed: ") + curl_easy_strerror(code);
    }
    return {};
  }

  void Poll() {
    if (transfers.empty()) {
      return;  // idle connections need no attention: a dead one is noticed when it is next used
    }
    int running = 0;
    curl_multi_perform(multi.get(), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
      if (message->msg != CURLMSG_DONE) {
        continue;
      }
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;  // read before the handle leaves: message dies with it
      auto it = transfers.find(easy);
      if (it == transfers.end()) {
        continue;
      }
      std::unique_ptr<Transfer> transfer = std::move(it->second);
      transfers.erase(it);
      curl_multi_remove_handle(multi.get(), easy);
      transfer->request->Finish(Result(*transfer, code));
    }
  }

  HttpResult Result(Transfer& t, CURLcode code) const {
    if (code != CURLE_OK) {
      if (t.answerTooLarge) {
        return TransportError("answer larger than " + std::to_string(t.maxAnswerBytes) + " bytes");
      }
      return TransportError(t.error[0] != '\0' ? std::string(t.error) : curl_easy_strerror(code));
    }
    HttpResult result;
    long status = 0;
    curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    result.body = std::move(t.answer);
    return result;
  }
};

CurlHttpClient::CurlHttpClient(CurlHttpSettings settings)
    : impl_(std::make_unique<Impl>(std::move(settings))) {}

CurlHttpClient::CurlHttpClient(Engine& engine, CurlHttpSettings settings)
    : CurlHttpClient(std::move(settings)) {
  engine_ = &engine;
  hook_ = engine.AddPreUpdateHook([this] { Poll(); });
}

CurlHttpClient::~CurlHttpClient() {
  if (engine_) {
    engine_->RemovePreUpdateHook(hook_);
  }
}

std::shared_ptr<HttpRequest> CurlHttpClient::Post(std::string url, std::string body, HttpHeaders headers,
                                                  float timeoutSeconds) {
  auto request = std::make_shared<HttpRequest>();
  if (!(timeoutSeconds > 0.0f)) {
    request->Finish(TransportError("time-out must be positive (seconds)"));
    return request;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->maxAnswerBytes = impl_->settings.maxAnswerBytes;
  transfer->easy.reset(curl_easy_init());
  if (!transfer->easy) {
    request->Finish(TransportError("curl_easy_init failed"));
    return request;
  }
  transfer->sent = impl_->Gzip(body);
  if (std::string why = impl_->Configure(*transfer, url, headers, timeoutSeconds); !why.empty()) {
    request->Finish(TransportError(std::move(why)));
    return request;
  }
  CURL* easy = transfer->easy.get();
  if (const CURLMcode code = curl_multi_add_handle(impl_->multi.get(), easy); code != CURLM_OK) {
    request->Finish(
        TransportError(std::string("curl_multi_add_handle failed: ") + curl_multi_strerror(code)));
    return request;
  }
  impl_->transfers.emplace(easy, std::move(transfer));
  return request;
}

void CurlHttpClient::Poll() {
  impl_->Poll();
}

std::size_t CurlHttpClient::inFlight() const {
  return impl_->transfers.size();
}

bool IsPlainLoopbackUrl(std::string_view url) {
  constexpr std::string_view kScheme = "http://";
  if (!url.starts_with(kScheme))
    return false;
  std::string_view rest = url.substr(kScheme.size());
  std::string_view host;
  if (rest.starts_with("[")) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos)
      return false;
    host = rest.substr(1, close - 1);
  } else {
    host = rest.substr(0, std::min(rest.find_first_of(":/"), rest.size()));
  }
  return host == "localhost" || host == "::1" || host.starts_with("127.");
}

}  // namespace quenvale
