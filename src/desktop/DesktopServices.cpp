/*
 * Plays rewarded videos as breaks in the window, logs analytics events to a file and completes
 * social start-up at once. A video request either fails immediately through onShowFailed or starts
 * a DesktopVideoBreak, whose end returns through OnVideoBreakEnded and becomes closed and rewarded
 * events. Init has to come before the first show, because no video counts as available until then.
 */
#include "desktop/DesktopServices.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "desktop/DesktopVideoBreak.h"

namespace quenvale {

void DesktopAds::Init(std::string_view /*appKey*/, bool consent) {
  consent_ = consent;
  initialized_ = true;
  ++initCount_;
}

template <class Fn>
void DesktopAds::Notify(Fn&& fn) {
  // Over a copy: a handler may subscribe or unsubscribe while it is told.
  const std::map<Subscription, RewardedVideoEvents> subscribers = subscribers_;
  // Ids only grow, so handlers run in order of subscription. One removed during the round is still
  // called from the copy, and one added waits for the next event.
  for (const auto& [id, events] : subscribers)
    fn(events);
}

void DesktopAds::ShowRewardedVideo(std::string_view placement) {
  auto fail = [this](const char* why) {
    Notify([why](const RewardedVideoEvents& events) {
      if (events.onShowFailed)
        events.onShowFailed(why);
    });
  };
  if (!IsRewardedVideoAvailable())
    return fail("no rewarded video is available");
  // Availability stays true while a video runs, so a second request needs this check of its own.
  if (showing_)
    return fail("a rewarded video is already showing");
  if (outcome_ == VideoOutcome::Fail)
    return fail("the rewarded video could not be shown");
  if (!engine_)
    return fail("no window to show the rewarded video in");
  // A short video closes at half its length, so that it still ends early: 5 s closes at 1.5 s, 2 s
  // at 1 s. Other outcomes pass -1.
  const float closeEarlyAfter =
      outcome_ == VideoOutcome::CloseEarly ? std::min(kCloseEarlySeconds, videoSeconds_ * 0.5f) : -1.0f;
  showing_ = DesktopVideoBreak::Show(*engine_, *this, videoSeconds_, closeEarlyAfter);
  if (!showing_)
    return fail("no scene to show the rewarded video in");
  // Kept for the reward event, which is sent long after this call has returned.
  placement_ = std::string(placement);
  ++shows_;
}

void DesktopAds::OnVideoBreakEnded(const DesktopVideoBreak& video, bool watched, bool notify) {
  // Only the break on screen may end the show; a report from any other one is ignored.
  if (showing_ != &video)
    return;
  // Cleared before the handlers run, so one of them can already request the next video.
  showing_ = nullptr;
  if (!notify)
    return;
  auto closed = [](const RewardedVideoEvents& events) {
    if (events.onClosed)
      events.onClosed();
  };
  auto rewarded = [this](const RewardedVideoEvents& events) {
    if (events.onRewarded)
      events.onRewarded(placement_);
  };
  if (!watched) {
    Notify(closed);
  } else if (outcome_ == VideoOutcome::CloseFirst) {
    // The outcome is read when the video ends, so a SetOutcome during the break still decides this
    // order.
    Notify(closed);
    Notify(rewarded);
  } else {
    Notify(rewarded);
    Notify(closed);
  }
}

void DesktopAds::SetAvailable(bool available) {
  if (available == available_)
    return;
  available_ = available;
  // Subscribers get the combined state: before Init they are told false even when available is
  // true.
  const bool now = IsRewardedVideoAvailable();
  Notify([now](const RewardedVideoEvents& events) {
    if (events.onAvailabilityChanged)
      events.onAvailabilityChanged(now);
  });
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
  // Invalid UTF-8 in a name would make a plain dump throw; the replace handler substitutes it
  // instead. Indent -1 and escaped line breaks keep each event on one line.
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

// The file is opened and closed for each event, so a line is handed to the system before the call
// returns.
void JsonLinesAnalytics::Append(const std::string& line) {
  // Analytics must never disturb the game: a file that cannot be written loses the event quietly.
  std::ofstream out(file_, std::ios::app);
  if (out)
    out << line << '\n';
}

void DesktopSocial::Init(std::function<void()> onInitialized) {
  // Set before the callback, which may already ask IsInitialized.
  initialized_ = true;
  if (onInitialized)
    onInitialized();
}

}  // namespace quenvale
