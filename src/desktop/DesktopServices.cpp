#include "desktop/DesktopServices.h"

#include <chrono>

#include <nlohmann/json.hpp>

namespace quenvale {

void DesktopAds::Init(std::string_view /*appKey*/, bool consent) {
  consent_ = consent;
  initialized_ = true;
  ++initCount_;
}

void DesktopAds::ShowRewardedVideo(std::string_view /*placement*/) {
  for (const auto& [id, events] : subscribers_) {
    if (events.onShowFailed)
      events.onShowFailed("no rewarded video on this device");
  }
}

IAds::Subscription DesktopAds::Subscribe(RewardedVideoEvents events) {
  const Subscription id = nextSubscription_++;
  subscribers_.emplace(id, std::move(events));
  return id;
}

namespace {

double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

const char* StatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  return "start";
}

}  // namespace

void JsonLinesAnalytics::Init(bool consent) {
  Append(nlohmann::json{{"event", "init"}, {"consent", consent}, {"time", NowSeconds()}}.dump());
}

void JsonLinesAnalytics::AddProgressionEvent(ProgressionStatus status, std::string_view name) {
  Append(nlohmann::json{
      {"event", "progression"}, {"status", StatusName(status)}, {"name", name}, {"time", NowSeconds()}}
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void JsonLinesAnalytics::AddBusinessEvent(std::string_view currency, int amount, std::string_view itemType,
                                          std::string_view itemId, std::string_view cartType) {
  Append(nlohmann::json{{"event", "business"},
                        {"currency", currency},
                        {"amount", amount},
                        {"itemType", itemType},
                        {"itemId", itemId},
                        {"cartType", cartType},
                        {"time", NowSeconds()}}
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void JsonLinesAnalytics::Append(const std::string& line) {
  // Analytics must never disturb the game: a file that cannot be written loses the event quietly.
  std::ofstream out(file_, std::ios::app);
  if (out)
    out << line << '\n';
}

void DesktopSocial::Init(std::function<void()> onInitialized) {
  initialized_ = true;
  if (onInitialized)
    onInitialized();
}

}  // namespace quenvale
