// One player played forward from event to event under a balance.

#include "sim/Progression.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameManager.h"
#include "economy/Boosters.h"
#include "sim/HandTaps.h"

namespace quenvale::sim {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kDay = 86400.0;
// The game's first drop comes 30 to 69 s after start-up; later ones the balance's gap plus 0 to 9 s.
constexpr double kFirstDropMean = 49.5;
constexpr double kExtraDropGapMean = 4.5;
// A drop event while an x2 booster has more than this left is the x3 drop in this share of cases.
constexpr double kX3DropSeconds = 5.0;
constexpr double kX3DropShare = 0.85;
// At most this many samples between purchases over a run, for the plots.
constexpr double kSamples = 2000.0;
constexpr int kMilestones = 100;  // 10^3 to 10^300
constexpr std::size_t kProgressEvery = 4096;
// Hands past this many are counted but never made, so they do not tap.
constexpr int kMadeHands = GameManager::MAX_HAND_OBJECTS;

class Run {
 public:
  Run(const BalanceResponse& balance, const PlayOptions& options, const ProgressReport& progress)
      : options_(options), progress_(progress), hands_(options.frameTime, options.handClockFrames) {
    shop_.ApplyPrices(balance);
    boosters_.ApplyBalance(balance);
    tapping_.tapsPerSecond =
        std::clamp(options.tapsPerSecond, 0.0, static_cast<double>(options.clicksPerSecondLock));
    tapping_.handCycleSeconds = Boosters::HandCycleSeconds(options.frameTime);
    frame_ = static_cast<double>(options.frameTime);
    handIncrease_ = shop_.ItemProduction(1).ToDouble();
    for (int item = 0; item < Shop::SHOP_ITEM_COUNT; ++item)
      RefreshOffer(item);
    end_ = options.hours * 3600.0;
    sampleEvery_ = std::max(1.0, end_ / kSamples);
    nextSample_ = 0.0;
    const double away = std::clamp(options.awayHoursPerDay, 0.0, 24.0) * 3600.0;
    awaySeconds_ = away;
    nextAway_ = away > 0.0 ? kDay - away : kNever;
    boosterSeconds_ = static_cast<double>(boosters_.BOOSTER_TIMER_SECONDS());
    dropGap_ = boosters_.time_difference_between_bonus_min_in_seconds() + kExtraDropGapMean;
    nextDrop_ = options.drops ? kFirstDropMean : kNever;
    threshold_ = 1e3;
    result_.options = options;
    result_.milestones.assign(kMilestones, -1.0);
  }

  Progression Play() {
    if (options_.boosters && boosterSeconds_ > 0.0)
      StartX2();
    std::size_t events = 0;
    while (t_ < end_) {
      if (!target_)
        target_ = ChooseNextPurchase(options_.strategy, VisibleOffers());
      const double buyAt = target_ ? WhenAffordable(offers_[*target_].price) : kNever;
      const double next = std::min({buyAt, nextDrop_, boosterEnd_, nextAway_, nextSample_, end_});
      Advance(next - t_);
      t_ = next;
      if (t_ >= end_)
        break;
      if (next == buyAt) {
        Buy(*target_);
        if (result_.purchases.size() >= options_.maxPurchases) {
          result_.stoppedAtPurchaseLimit = true;
          break;
        }
      } else if (next == nextAway_)
        StayAway();
      else if (next == boosterEnd_)
        EndBooster();
      else if (next == nextDrop_)
        Drop();
      if (next == nextSample_) {
        Record(-1);
        nextSample_ += sampleEvery_;
      }
      if (progress_ && ++events % kProgressEvery == 0)
        progress_(t_, end_, result_.purchases.size());
    }
    Record(-1);
    Finish();
    return std::move(result_);
  }

 private:
  // Frames are counted from the start, the closed time left out; frame n ends at FrameEnd(n).
  long FramesBy(double time) const {
    return static_cast<long>(std::floor((time - closedSeconds_) / frame_ + 1e-9));
  }
  double FrameEnd(long frame) const { return static_cast<double>(frame) * frame_ + closedSeconds_; }

  // The paper at the end of a frame still to come, with the hands' taps up to it.
  double PaperAt(long frame) const {
    return paper_ + SteadyRate() * (FrameEnd(frame) - t_) +
           handIncrease_ * multiplicator_ * static_cast<double>(hands_.Between(creditedFrame_, frame));
  }

  // The game buys at the end of the first frame that has the price: found by doubling the frames ahead
  // and halving back, since the hands' taps come in lumps.
  double WhenAffordable(double price) const {
    const long now =
        std::max(creditedFrame_, static_cast<long>(std::ceil((t_ - closedSeconds_) / frame_ - 1e-9)));
    if (PaperAt(now) >= price)
      return FrameEnd(now);
    if (SteadyRate() <= 0.0 && hands_.count() == 0)
      return kNever;
    const long last = FramesBy(end_) + 1;
    long below = now;
    long step = 1;
    long above = now + step;
    while (PaperAt(above) < price) {
      if (above >= last)
        return kNever;
      below = above;
      step *= 2;
      above = std::min(last, now + step);
    }
    while (above - below > 1) {
      const long middle = below + (above - below) / 2;
      (PaperAt(middle) >= price ? above : below) = middle;
    }
    return FrameEnd(above);
  }

  std::span<const ShopOffer> VisibleOffers() const {
    const int visible = std::min(Shop::SHOP_ITEM_COUNT, lastItemBuyed_ + 3);
    return {offers_.data(), static_cast<std::size_t>(visible)};
  }

  void RefreshOffer(int item) {
    offers_[item] = {item, shop_.ItemPrice(item, levels_[item]).ToDouble(),
                     AddedProduction(shop_, item, levels_, tapping_)};
  }

  // Paper per second before the booster: the taps, the hands and the items.
  double BaseRate() const {
    return tapping_.tapsPerSecond * std::ldexp(1.0, levels_[0]) +
           hands_.count() * handIncrease_ / tapping_.handCycleSeconds + automatic_.ToDouble();
  }
  double Rate() const { return BaseRate() * multiplicator_; }
  // The paper per second that comes evenly, the hands' taps left out.
  double SteadyRate() const {
    return (tapping_.tapsPerSecond * std::ldexp(1.0, levels_[0]) + automatic_.ToDouble()) * multiplicator_;
  }

  // A lump of paper at a moment (the current one unless given).
  void Gain(double amount, double at = -1.0) {
    paper_ += amount;
    lifetime_ += amount;
    while (milestone_ < kMilestones && lifetime_ >= threshold_) {
      result_.milestones[milestone_++] = at < 0.0 ? t_ : at;
      threshold_ *= 1e3;
    }
  }

  void Advance(double seconds) {
    if (seconds <= 0.0)
      return;
    AdvanceSteadily(seconds, SteadyRate());
    // The hands' taps of the frames that ended meanwhile.
    const long frame = FramesBy(t_ + seconds);
    const long long taps = hands_.Between(creditedFrame_, frame);
    creditedFrame_ = std::max(creditedFrame_, frame);
    hands_.Settle(creditedFrame_);
    if (taps > 0)
      Gain(handIncrease_ * multiplicator_ * static_cast<double>(taps), t_ + seconds);
  }

  void AdvanceSteadily(double seconds, double rate) {
    if (rate <= 0.0)
      return;
    // Milestones inside the stretch are met where the straight line of lifetime paper crosses them.
    const double start = t_;
    while (milestone_ < kMilestones && lifetime_ + rate * seconds >= threshold_) {
      result_.milestones[milestone_++] = start + std::max(0.0, (threshold_ - lifetime_) / rate);
      threshold_ *= 1e3;
    }
    paper_ += rate * seconds;
    lifetime_ += rate * seconds;
  }

  void Buy(int item) {
    // The purchase is due when the paper reaches the price; what rounding left below it is no paper.
    paper_ = std::max(0.0, paper_ - offers_[item].price);
    const double price = offers_[item].price;
    ++levels_[item];
    if (item == 1 && hands_.count() < kMadeHands)
      hands_.Add(FramesBy(t_));
    if (item == 0) {
      RefreshOffer(0);
    } else {
      if (item >= 2)
        automatic_ += shop_.ItemProduction(item);
      RefreshOffer(item);
    }
    lastItemBuyed_ = std::max(lastItemBuyed_, item);
    result_.purchases.push_back({t_, item, levels_[item], price});
    Record(item);
    target_.reset();
  }

  void StartX2() {
    multiplicator_ = 2.0;
    boosterEnd_ = t_ + boosterSeconds_;
    result_.x2Boosters += 1.0;
    // The x2 reward restarts the drop timer.
    if (options_.drops)
      nextDrop_ = t_ + dropGap_;
  }

  void EndBooster() {
    multiplicator_ = 1.0;
    boosterEnd_ = kNever;
    if (options_.boosters)
      StartX2();
  }

  void Drop() {
    // The chance the game's drop event lets something fall, followed event by event.
    const double shown = dropChance_;
    dropChance_ = 1.0 - shown * (1.0 - static_cast<double>(boosters_.chance_item_drop()));
    double bonusShare = shown;
    if (options_.boosters && multiplicator_ == 2.0 && boosterEnd_ - t_ > kX3DropSeconds) {
      x3Due_ += shown * kX3DropShare;
      bonusShare = shown * (1.0 - kX3DropShare);
    }
    const BigRational perSecond = automatic_ + shop_.ItemProduction(1) * BigRational(levels_[1]);
    const double amount =
        boosters_.SnackDropAmount(perSecond, BigRational::Pow(BigRational(2), levels_[0]), lastItemBuyed_)
            .ToDouble();
    Gain(amount * bonusShare);
    result_.dropPaper += amount * bonusShare;
    result_.dropsShown += shown;
    if (x3Due_ >= 1.0) {
      x3Due_ -= 1.0;
      multiplicator_ = 3.0;
      boosterEnd_ = t_ + boosterSeconds_;
      result_.x3Boosters += 1.0;
    }
    nextDrop_ = t_ + dropGap_;
  }

  // The game is closed until the day ends; what it made meanwhile is credited on return.
  void StayAway() {
    const double off = awaySeconds_;
    const double boosted = multiplicator_ > 1.0 ? std::clamp(boosterEnd_ - t_, 0.0, off) : 0.0;
    const double perSecond = automatic_.ToDouble() + levels_[1] * handIncrease_;
    const double share = boosters_.percentage_not_in_game().ToDouble();
    const double amount =
        std::round((perSecond * (off - boosted) + perSecond * multiplicator_ * boosted) * share);
    t_ += off;
    closedSeconds_ += off;
    nextDrop_ += off;
    nextSample_ = std::max(nextSample_, t_);
    Gain(amount);
    result_.offlinePaper += amount;
    if (boosterEnd_ <= t_) {
      multiplicator_ = 1.0;
      boosterEnd_ = kNever;
      if (options_.boosters && boosterSeconds_ > 0.0)
        StartX2();
    }
    nextAway_ += kDay;
    Record(-1);
  }

  void Record(int item) {
    result_.samples.push_back({t_, paper_, lifetime_, Rate(), item, item >= 0 ? levels_[item] : 0});
  }

  void Finish() {
    result_.paper = paper_;
    result_.lifetime = lifetime_;
    result_.levelsAtEnd = levels_;
    result_.productionAtEnd[0] = tapping_.tapsPerSecond * std::ldexp(1.0, levels_[0]);
    result_.productionAtEnd[1] = hands_.count() * handIncrease_ / tapping_.handCycleSeconds;
    for (int item = 2; item < Shop::SHOP_ITEM_COUNT; ++item)
      result_.productionAtEnd[item] = levels_[item] * shop_.ItemProduction(item).ToDouble();
  }

  PlayOptions options_;
  ProgressReport progress_;
  Shop shop_;
  Boosters boosters_;
  Tapping tapping_;
  double frame_ = 1.0 / 60.0;
  HandTaps hands_;
  // The hands' taps are paid up to the end of this frame.
  long creditedFrame_ = 0;
  double closedSeconds_ = 0.0;
  double handIncrease_ = 0.0;
  std::array<ShopOffer, Shop::SHOP_ITEM_COUNT> offers_{};
  std::array<int, Shop::SHOP_ITEM_COUNT> levels_{};
  int lastItemBuyed_ = -1;
  std::optional<int> target_;
  BigRational automatic_;

  double t_ = 0.0;
  double end_ = 0.0;
  double paper_ = 0.0;
  double lifetime_ = 0.0;
  double sampleEvery_ = 1.0;
  double nextSample_ = 0.0;
  double awaySeconds_ = 0.0;
  double nextAway_ = kNever;
  double multiplicator_ = 1.0;
  double boosterSeconds_ = 0.0;
  double boosterEnd_ = kNever;
  double dropGap_ = 0.0;
  double nextDrop_ = kNever;
  double dropChance_ = 1.0;
  double x3Due_ = 0.0;
  int milestone_ = 0;
  double threshold_ = 1e3;
  Progression result_;
};

}  // namespace

Progression Simulate(const BalanceResponse& balance, const PlayOptions& options,
                     const ProgressReport& progress) {
  return Run(balance, options, progress).Play();
}

}  // namespace quenvale::sim
