#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/BigRational.h"

namespace quenvale {

class Random;
struct BalanceResponse;

// The earnings multiplier a video grants with its countdown, and the drops that fall now and then: when
// the next one comes, which kind it is and what the bonus-amount one is worth. Plain state and rules; the
// controller shows the button and lets the drop objects fall.
class Boosters {
 public:
  static constexpr float BOOSTER_TIMER_UPDATE_INTERVALL = 0.15f;
  // Each helper hand taps once per cycle, hand k a phase of (k mod 10) tenths of a second into it; a cycle
  // ends at the first frame whose clock has passed a second, so it lasts a whole number of frames.
  static constexpr float HAND_PHASE_SECONDS = 0.1f;
  static constexpr float HAND_CYCLE_SECONDS = 1.0f;
  // How long one hand cycle lasts at a fixed frame time (positive): the frames the hands' clock takes to
  // pass a second, summed as the frame loop sums them.
  static double HandCycleSeconds(float frameTime);

  // --- the balance -------------------------------------------------------------------------------------
  // Takes the booster and drop values of a balance that passed its checks.
  void ApplyBalance(const BalanceResponse& balance);
  int booster_duration_in_seconds() const { return booster_duration_in_seconds_; }
  int BOOSTER_TIMER_SECONDS() const { return BOOSTER_TIMER_SECONDS_; }
  const BigRational& percentage_not_in_game() const { return percentage_not_in_game_; }
  const BigRational& toilet_paper_package_bonus_factor() const { return toilet_paper_package_bonus_factor_; }
  const std::vector<BigRational>& toilet_paper_package_bonus_factor_array() const {
    return toilet_paper_package_bonus_factor_array_;
  }
  float chance_item_drop() const { return chance_item_drop_; }
  const BigRational& package_paper_click_factor() const { return package_paper_click_factor_; }
  int time_difference_between_bonus_min_in_seconds() const {
    return time_difference_between_bonus_min_in_seconds_;
  }

  // --- the booster -------------------------------------------------------------------------------------
  const BigRational& adMultiplicator() const { return adMultiplicator_; }
  float adTimer() const { return adTimer_; }
  // A booster runs: every gain is multiplied by multiplicator for seconds.
  void StartBooster(const BigRational& multiplicator, float seconds);
  // What one frame of the countdown did: the booster ended (its store key is to be cleared and the button
  // and shop shown without it), and the countdown text when it is due.
  struct CountdownStep {
    bool ended = false;
    std::optional<std::string> timerText;
  };
  CountdownStep UpdateBoosterCountdown(float dt);
  // The next countdown step writes the text at once.
  void ShowTimerTextNow() { boosterAdIntervallTimer_ = 1.0f; }
  // A booster kept in the store (its timer and multiplier texts) takes effect again after secondsAway of
  // closed time: the multiplier (at most 3) and its remaining time. Returns the seconds of secondsAway
  // that ran under the booster.
  float RestoreStoredBooster(float secondsAway, std::string_view storedTimer,
                             std::string_view storedMultiplicator);

  // --- drops -------------------------------------------------------------------------------------------
  float nextDropTimer() const { return nextDropTimer_; }
  bool dropSpecialItem() const { return dropSpecialItem_; }
  int dropEvents() const { return dropEvents_; }
  int x3DropsShown() const { return x3DropsShown_; }
  int snackDropsShown() const { return snackDropsShown_; }
  // The next drop event comes after that many seconds.
  void SetNextDropIn(float seconds) { nextDropTimer_ = seconds; }
  // The first drop of a run, a little later on the very first start.
  void ScheduleFirstDrop(bool firstGameStart, Random& random);
  // A new balance sets the next drop and whether it lets something fall.
  void ScheduleDropsAfterBalance(bool firstGameStart, Random& random);
  // One gap of the balance before the next drop event.
  void ScheduleNextDrop(Random& random);
  // Counts the drop timer down; when it runs out, a drop event is due with the kind that falls (true: the
  // x3 drop, false: the bonus amount), or nothing when this event lets nothing fall.
  struct DropEvent {
    bool due = false;
    std::optional<bool> falls;
  };
  DropEvent UpdateDropTimer(float dt, Random& random);
  // Ends a due drop event once its drop started to fall: whether the next event lets something fall, and
  // when it comes.
  void EndDropEvent(Random& random);
  // Counts a drop that started to fall.
  void CountDropShown(bool x3) { ++(x3 ? x3DropsShown_ : snackDropsShown_); }
  // The bonus amount a drop event would give for the production per second, the paper per tap and the
  // last item bought (no booster multiplier in it).
  BigRational SnackDropAmount(const BigRational& perSecond, const BigRational& paperPerTap,
                              int lastItemBuyed) const;

 private:
  BigRational adMultiplicator_{1};
  float adTimer_ = 0.0f;
  float boosterAdIntervallTimer_ = 1.0f;

  // Values before any balance: start-up applies the stored one before anything reads them.
  BigRational percentage_not_in_game_{1};
  int booster_duration_in_seconds_ = 300;
  int BOOSTER_TIMER_SECONDS_ = 300;
  BigRational toilet_paper_package_bonus_factor_{1};
  std::vector<BigRational> toilet_paper_package_bonus_factor_array_;
  float chance_item_drop_ = 0.8f;
  BigRational package_paper_click_factor_{100};
  int time_difference_between_bonus_min_in_seconds_ = 60;

  float nextDropTimer_ = 0.0f;
  bool dropSpecialItem_ = true;
  // Drop events so far this run, and how many of them let a drop fall (x3 and bonus-amount).
  int dropEvents_ = 0;
  int x3DropsShown_ = 0;
  int snackDropsShown_ = 0;
};

}  // namespace quenvale
