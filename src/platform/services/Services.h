#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The outside services the game talks to: ads, analytics, the social network's app events, vibration, the
// bad-word check and the system browser. Front ends supply implementations (desktop stand-ins, or the
// real SDKs on a phone); the game only ever sees these interfaces. Everything here is called on the main
// thread, and implementations deliver their callbacks on the main thread too.

namespace quenvale {

// ---------------------------------------------------------------------------------------------------------
// Ad mediation: rewarded videos only.

// Handlers for the four rewarded-video events. Any of them may be left empty.
struct RewardedVideoEvents {
  // The video was closed (whether or not it earned its reward).
  std::function<void()> onClosed;
  // The video earned its reward; placement names where it was shown.
  std::function<void(const std::string& placement)> onRewarded;
  // A rewarded video became available (true) or unavailable (false).
  std::function<void(bool available)> onAvailabilityChanged;
  // Showing the video failed; the text describes why (for diagnostics only).
  std::function<void(const std::string& error)> onShowFailed;
};

class IAds {
 public:
  using Subscription = int;

  virtual ~IAds() = default;

  // Passes the player's consent to personalised ads, starts watching the network state and starts the SDK
  // with the application key and the rewarded-video ad unit, in that order.
  virtual void Init(std::string_view appKey, bool consent) = 0;
  // The app went to the background (true) or came back (false).
  virtual void SetPaused(bool paused) = 0;
  virtual bool IsRewardedVideoAvailable() const = 0;
  // After a successful show the SDK delivers exactly one closed event and, if the video earned its reward,
  // one rewarded event, in either order.
  virtual void ShowRewardedVideo(std::string_view placement) = 0;

  // Registers handlers for the rewarded-video events until Unsubscribe is called with the returned id.
  // The subscriber must unsubscribe before its handlers' captures die.
  virtual Subscription Subscribe(RewardedVideoEvents events) = 0;
  virtual void Unsubscribe(Subscription subscription) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Analytics: progression and business events.

enum class ProgressionStatus { Start, Complete, Fail };

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;

  // Starts the SDK; consent is the player's answer to analytics (the game sends its events either way).
  virtual void Init(bool consent) = 0;
  virtual void AddProgressionEvent(ProgressionStatus status, std::string_view name) = 0;
  // A purchase-like event: amount is in the smallest unit of currency; no receipt or signature is sent.
  virtual void AddBusinessEvent(std::string_view currency, int amount, std::string_view itemType,
                                std::string_view itemId, std::string_view cartType) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Social network SDK: app activation and two consent-dependent settings.

class ISocial {
 public:
  virtual ~ISocial() = default;

  virtual bool IsInitialized() const = 0;
  // Starts the SDK; onInitialized (may be empty) runs once it is ready, possibly later.
  virtual void Init(std::function<void()> onInitialized = {}) = 0;
  // Reports that the app was activated (opened or brought back).
  virtual void ActivateApp() = 0;
  virtual void SetAutoLogAppEventsEnabled(bool enabled) = 0;
  virtual void SetAdvertiserIDCollectionEnabled(bool enabled) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Vibration.

enum class HapticType { Light, Medium, Heavy };

class IHaptics {
 public:
  virtual ~IHaptics() = default;

  virtual bool IsSupported() const = 0;
  // Plays one impact of the given strength; does nothing where vibration is not supported.
  virtual void Play(HapticType type) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Bad-word check of player names.

class IProfanityFilter {
 public:
  virtual ~IProfanityFilter() = default;

  // False while the word lists are still loading; a filter that is not ready finds nothing.
  virtual bool IsReady() const = 0;
  // True when text holds a bad word of any of the filter's word lists.
  virtual bool ContainsBadWord(std::string_view text) const = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Opening links outside the game.

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;

  // Opens url in the system browser (or the app store for a "market://" link); false when nothing could
  // open it.
  virtual bool OpenUrl(std::string_view url) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// The clipboard, for texts the player copies out of the game or pastes into it.

class IClipboard {
 public:
  virtual ~IClipboard() = default;

  // Puts text on the clipboard; false when the system refused.
  virtual bool SetText(std::string_view text) = 0;
  // The clipboard's text; nothing when it holds none or cannot be read.
  virtual std::optional<std::string> GetText() const = 0;
};

// A clipboard of this process alone, for front ends without a system clipboard.
class InMemoryClipboard : public IClipboard {
 public:
  bool SetText(std::string_view text) override {
    text_ = std::string(text);
    return true;
  }
  std::optional<std::string> GetText() const override { return text_; }

 private:
  std::optional<std::string> text_;
};

}  // namespace quenvale
