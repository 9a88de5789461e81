// The booster's multiplier and countdown, and when the drops come and what they are worth.

#include "economy/Boosters.h"

#include <algorithm>
#include <exception>

#include "core/ValueText.h"
#include "platform/runtime/Random.h"
#include "wire/BalanceResponse.h"

namespace quenvale {

void Boosters::ApplyBalance(const BalanceResponse& balance) {
  percentage_not_in_game_ = BigRational(balance.Percentage_not_in_game);
  chance_item_drop_ = balance.Chance_item_drop;
  time_difference_between_bonus_min_in_seconds_ = balance.Time_difference_between_bonus_min_in_seconds;
  booster_duration_in_seconds_ = balance.Booster_duration_in_seconds;
  toilet_paper_package_bonus_factor_ = BigRational(balance.Toilet_paper_package_bonus_factor);
  package_paper_click_factor_ = BigRational(balance.Package_paper_click_factor);
  // Sizing the table to this balance first drops entries that a longer, earlier one left behind.
  toilet_paper_package_bonus_factor_array_.assign(balance.Toilet_paper_package_bonus_factor_array.size(),
                                                  BigRational());
  for (std::size_t k = 0; k < toilet_paper_package_bonus_factor_array_.size(); ++k)
    toilet_paper_package_bonus_factor_array_[k] =
        BigRational(balance.Toilet_paper_package_bonus_factor_array[k]);
  BOOSTER_TIMER_SECONDS_ = booster_duration_in_seconds_;
}

// The summed float clock only decides how many frames pass; the length is then that count times
// the frame time. At 0.25 the clock reads exactly 1.0 after four frames, which is not yet past a
// second, so a fifth follows and the result is 1.25. A frame time of zero would never end the
// loop.
double Boosters::HandCycleSeconds(float frameTime) {
  float clock = 0.0f;
  int frames = 0;
  while (!(clock > HAND_CYCLE_SECONDS)) {
    clock += frameTime;
    ++frames;
  }
  return frames * static_cast<double>(frameTime);
}

// Replaces a running booster, so time left on the old one is not added.
void Boosters::StartBooster(const BigRational& multiplicator, float seconds) {
  adMultiplicator_ = multiplicator;
  adTimer_ = seconds;
}

Boosters::CountdownStep Boosters::UpdateBoosterCountdown(float dt) {
  CountdownStep step;
  // Either value alone keeps the step going: a multiplier above 1 with no time left still has to
  // be ended and reported below.
  if (!(adMultiplicator_ > BigRational(1)) && !(adTimer_ > 0.0f))
    return step;
  // A multiplier no video grants (a damaged store) ends the booster.
  if (adMultiplicator_ > BigRational(31) / BigRational(10)) {
    adMultiplicator_ = BigRational(1);
    // With no time left, the subtraction below goes negative for a positive dt, so this same step
    // reports the end.
    adTimer_ = 0.0f;
  }
  adTimer_ -= dt;
  if (adTimer_ < 0.0f) {
    adTimer_ = 0.0f;
    adMultiplicator_ = BigRational(1);
    step.ended = true;
  }
  boosterAdIntervallTimer_ += dt;
  if (boosterAdIntervallTimer_ > BOOSTER_TIMER_UPDATE_INTERVALL) {
    boosterAdIntervallTimer_ = 0.0f;
    // Fractions of a second are cut off: 125.9 gives 125, shown as 02:05.
    const int t = static_cast<int>(adTimer_);
    const int minutes = t / 60;
    const int seconds = t % 60;
    step.timerText =
        "0" + std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
  }
  return step;
}

// With 300 seconds stored, 120 away return 120 and leave 180, while 500 away return 300 and leave
// none. In the second case the multiplier stays set, and the next countdown step resets it and
// reports the end.
float Boosters::RestoreStoredBooster(float secondsAway, std::string_view storedTimer,
                                     std::string_view storedMultiplicator) {
  adTimer_ = std::max(0.0f, ParseFloatText(storedTimer, 0.0f));
  try {
    adMultiplicator_ = BigRational::Parse(std::string(storedMultiplicator));
  } catch (const std::exception&) {
    // A damaged multiplier grants nothing; the countdown ends what is left of its time.
    adMultiplicator_ = BigRational(1);
  }
  adMultiplicator_ = std::min(adMultiplicator_, BigRational(3));
  float boosted = 0.0f;
  // A negative absence counts as none, so it cannot lengthen the booster.
  const float away = std::max(0.0f, secondsAway);
  if (away < adTimer_) {
    boosted = away;
    adTimer_ = std::max(0.0f, adTimer_ - away);
  } else {
    boosted = adTimer_;
    adTimer_ = 0.0f;
  }
  return boosted;
}

void Boosters::ScheduleFirstDrop(bool firstGameStart, Random& random) {
  nextDropTimer_ = static_cast<float>(random.Range(30, 70) + (firstGameStart ? 50 : 0));
}

void Boosters::ScheduleDropsAfterBalance(bool firstGameStart, Random& random) {
  nextDropTimer_ = static_cast<float>((firstGameStart ? 90 : time_difference_between_bonus_min_in_seconds_) +
                                      random.Range(0, 10));
  dropSpecialItem_ = dropSpecialItem_ ? random.Value() < chance_item_drop_ : true;
}

void Boosters::ScheduleNextDrop(Random& random) {
  nextDropTimer_ = static_cast<float>(time_difference_between_bonus_min_in_seconds_ + random.Range(0, 10));
}

// The timer stays at or below zero after a due event, so EndDropEvent or another scheduling call
// must come before the next update, or the event is due and counted again.
Boosters::DropEvent Boosters::UpdateDropTimer(float dt, Random& random) {
  nextDropTimer_ -= dt;
  if (nextDropTimer_ > 0.0f)
    return {};
  ++dropEvents_;
  DropEvent event{true, std::nullopt};
  // The x3 drop needs a booster with over 5 seconds left and a multiplier below 3, and even then a
  // draw of 0.15 or less gives the bonus amount.
  if (dropSpecialItem_)
    event.falls = adTimer_ > 5.0f && adMultiplicator_ < BigRational(3) && random.Value() > 0.15f;
  return event;
}

void Boosters::EndDropEvent(Random& random) {
  // An event that let nothing fall makes the next one drop for certain; only after a falling one
  // does chance decide.
  dropSpecialItem_ = dropSpecialItem_ ? random.Value() < chance_item_drop_ : true;
  ScheduleNextDrop(random);
}

BigRational Boosters::SnackDropAmount(const BigRational& perSecond, const BigRational& paperPerTap,
                                      int lastItemBuyed) const {
  // An index past the table takes the single factor instead. So does a last item below -1, as its
  // negative index wraps to a huge unsigned one.
  const std::size_t next = static_cast<std::size_t>(lastItemBuyed + 1);
  const BigRational& factor = next < toilet_paper_package_bonus_factor_array_.size()
                                  ? toilet_paper_package_bonus_factor_array_[next]
                                  : toilet_paper_package_bonus_factor_;
  return (BigRational(60) * perSecond + package_paper_click_factor_ * paperPerTap) * factor;
}

}  // namespace quenvale
