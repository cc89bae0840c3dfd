/*
 * Moves a value between two ends at a pace measured with the performance counter. Play fits the
 * curve, takes a first Step at once and leaves the others to a timer; Step turns the elapsed
 * milliseconds into a value through GetCurrentValue and reports it, until HasReachedEnd leads to
 * Complete. A reversed run swaps the ends and mirrors the elapsed time, so the same code serves
 * both directions. The callbacks may destroy the player, so a weak flag is checked after them
 * before a member is touched.
 */
#include "ui/framework/animation_player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/win32/performance_counter_api.h"
#include "ui/framework/timer_manager.h"

namespace ui {

namespace {

// Value units per ms of a uniform run that was given neither a total time nor a speed.
constexpr double kDefaultUniformSpeed = 1.0;

int64_t Distance(int start, int end) {
  // Widened before subtracting: from INT_MIN to INT_MAX the distance is 4294967295, which an int
  // cannot hold.
  return std::llabs(static_cast<int64_t>(end) - start);
}

// Whether a computed length of time, truncated, exceeds `max`; one that could not be computed
// does.
bool Exceeds(double milliseconds, int max) {
  // Negated so that a NaN, which compares false, counts as too long. With max 1000, 1000.9 still
  // fits and 1001.0 does not.
  return !(milliseconds < static_cast<double>(max) + 1.0);
}

}  // namespace

void AnimationPlayerBase::Init() {
  total_milliseconds_ = -1;
  start_value_ = 0;
  end_value_ = 0;
  current_value_ = 0;
  elapsed_milliseconds_ = 0;
  frame_interval_milliseconds_ = 0;
  last_counter_ = 0;
  counter_frequency_ = 0;
  playing_ = false;
  reversed_ = false;
}

void AnimationPlayerBase::StartPlay() {
  // The old timer has to go before Play, which adds a new one only when timer_flag_ holds no live
  // flag.
  timer_flag_.Cancel();
  elapsed_milliseconds_ = 0;
  reversed_ = false;
  Play();
}

void AnimationPlayerBase::StopPlay() {
  timer_flag_.Cancel();
}

void AnimationPlayerBase::Continue() {
  timer_flag_.Cancel();
  if (reversed_) {
    TurnAround();
    reversed_ = false;
  }
  // Before playing: a step may be the player's last moment.
  first_run_ = false;
  Play();
}

void AnimationPlayerBase::ReverseContinue() {
  timer_flag_.Cancel();
  if (!reversed_)
    TurnAround();
  // TurnAround mirrors an elapsed time of 0 to the full total, which would put a first run at its
  // end already. From 0 it travels the whole way back.
  if (first_run_)
    elapsed_milliseconds_ = 0;
  reversed_ = true;
  first_run_ = false;
  Play();
}

void AnimationPlayerBase::Play() {
  // A fresh reading keeps the time the player stood still out of the elapsed time.
  ReadCounter();
  playing_ = true;
  if (start_value_ == end_value_) {
    Complete();
    return;
  }
  // Milliseconds per unit of value: 300 ms over 100 units gives 3, while 100 ms over 300 units
  // gives 0 and is raised to 1. Equal ends, which would divide by zero, have returned above.
  int64_t interval = static_cast<int64_t>(total_milliseconds_) / Distance(start_value_, end_value_);
  frame_interval_milliseconds_ = static_cast<int>(std::max<int64_t>(interval, 1));
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  Step();
  // A first step that ended the run (or the player, or started a timer of its own) needs none.
  if (alive.expired() || !playing_ || timer_flag_.HasLiveFlag())
    return;
  TimerManager::GetInstance().AddCancelableTimer(timer_flag_.GetWeakFlag(),
                                                 ToWeakCallback([this] { Step(); }),
                                                 frame_interval_milliseconds_, -1);
}

void AnimationPlayerBase::Complete() {
  if (complete_callback_) {
    std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
    // A copy: the callback may replace itself.
    AnimationCompleteCallback callback = complete_callback_;
    callback();
    if (alive.expired())
      return;
  }
  timer_flag_.Cancel();
  playing_ = false;
}

void AnimationPlayerBase::Step() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  if (counter_frequency_ > 0) {
    elapsed_milliseconds_ +=
        static_cast<double>(now.QuadPart - last_counter_) * 1000.0 / counter_frequency_;
  }
  last_counter_ = now.QuadPart;
  int value = GetCurrentValue();
  // Without a step callback the value is stored here, so the comparison below returns before the
  // empty callback could be called.
  if (!step_callback_)
    current_value_ = value;

  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  AnimationStepCallback callback = step_callback_;
  if (HasReachedEnd(value)) {
    if (callback)
      callback(end_value_);
    if (alive.expired())
      return;
    Complete();
    if (alive.expired())
      return;
    current_value_ = end_value_;
    return;
  }
  if (value == current_value_)
    return;
  callback(value);
  if (alive.expired())
    return;
  current_value_ = value;
}

void AnimationPlayerBase::TurnAround() {
  std::swap(start_value_, end_value_);
  current_value_ = start_value_;
  // On a uniform run from 0 to 100 in 200 ms, turning at 50 ms leaves 150 ms elapsed from 100
  // towards 0, so the value stays 25. The floor of 0 absorbs a last frame that overshot the total.
  elapsed_milliseconds_ = std::max(0.0, total_milliseconds_ - elapsed_milliseconds_);
}

void AnimationPlayerBase::ReadCounter() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  counter_frequency_ = frequency.QuadPart;
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  last_counter_ = counter.QuadPart;
}

bool AnimationPlayerBase::HasReachedEnd(int value) const {
  if (start_value_ < end_value_)
    return value >= end_value_;
  return end_value_ < start_value_ && end_value_ >= value;
}

void AnimationPlayer::Init() {
  AnimationPlayerBase::Init();
  speed_up_ratio_ = 0;
  slow_down_ratio_ = 0;
  speed_up_milliseconds_ = 0;
  uniform_speed_ = 0;
  uniform_milliseconds_ = 0;
  slow_down_milliseconds_ = 0;
  speed_up_factor_ = 0;
  slow_down_factor_ = 0;
  slow_down_start_speed_ = 0;
  max_total_milliseconds_ = kDefaultMaxTotalMilliseconds;
}

void AnimationPlayer::Release() {
  // Init does not stop the timer, which would otherwise go on stepping a cleared player.
  timer_flag_.Cancel();
  Init();
}

void AnimationPlayer::Play() {
  InitFactor();
  AnimationPlayerBase::Play();
}

int AnimationPlayer::GetCurrentValue() {
  double t = elapsed_milliseconds_;
  // Time alone ends the run with the exact end value; the curve's rounded offset could be
  // truncated to one unit short.
  if (t >= total_milliseconds_)
    return end_value_;
  int64_t distance = Distance(start_value_, end_value_);
  double offset = OffsetAt(t);
  // Only odd factors leave the range; they must not make the conversion undefined.
  if (!(offset > 0))
    offset = 0;
  offset = std::min(offset, static_cast<double>(distance));
  int64_t moved = static_cast<int64_t>(offset);
  if (start_value_ < end_value_)
    return static_cast<int>(start_value_ + moved);
  return static_cast<int>(start_value_ - moved);
}

void AnimationPlayer::InitFactor() {
  double distance = static_cast<double>(Distance(start_value_, end_value_));
  if (speed_up_ratio_ == 0 && slow_down_ratio_ == 0) {
    InitUniformMotion(distance);
    return;
  }
  // A given total decides the factors; only without one do the factors set beforehand decide the
  // total.
  if (total_milliseconds_ != -1)
    DeriveFactorFromTotal(distance);
  double k = MatchFactors();
  if (total_milliseconds_ == -1) {
    // With both ratios 0.25 and a speed-up factor of 0.01, k is 0.0025 and the divisor 0.00375, so
    // 150 units take about 200 ms. Without factors the quotient is not finite and the maximum
    // applies.
    double computed = std::sqrt(distance / DistancePerSquareMillisecond(k));
    if (!Exceeds(computed, max_total_milliseconds_)) {
      total_milliseconds_ = static_cast<int>(computed);
    } else {
      total_milliseconds_ = max_total_milliseconds_;
      DeriveFactorFromTotal(distance);
      k = MatchFactors();
    }
  }
  SetPhases(k);
}

void AnimationPlayer::InitUniformMotion(double distance) {
  if (total_milliseconds_ == -1) {
    if (!(uniform_speed_ > 0))
      uniform_speed_ = kDefaultUniformSpeed;
    double computed = distance / uniform_speed_;
    total_milliseconds_ = Exceeds(computed, max_total_milliseconds_) ? max_total_milliseconds_
                                                                     : static_cast<int>(computed);
  } else {
    // A total of 0 needs no speed: GetCurrentValue returns the end value before using it.
    uniform_speed_ = total_milliseconds_ > 0 ? distance / total_milliseconds_ : 0;
  }
  speed_up_milliseconds_ = 0;
  slow_down_milliseconds_ = 0;
  uniform_milliseconds_ = total_milliseconds_;
}

void AnimationPlayer::DeriveFactorFromTotal(double distance) {
  double r1 = speed_up_ratio_;
  double r2 = slow_down_ratio_;
  double total_squared = static_cast<double>(total_milliseconds_) * total_milliseconds_;
  if (r1 == 0) {
    double per_factor = (2 * (1 - r1 - r2) * r2 + r2 * r2 + r2 * r1) * total_squared;
    if (per_factor != 0)
      slow_down_factor_ = -distance / per_factor;
    return;
  }
  double per_factor = (2 * (1 - r1 - r2) * r1 + r1 * r1 + r2 * r1) * total_squared;
  if (per_factor != 0)
    speed_up_factor_ = distance / per_factor;
}

double AnimationPlayer::DistancePerSquareMillisecond(double k) const {
  double r1 = speed_up_ratio_;
  double r2 = slow_down_ratio_;
  return speed_up_factor_ * r1 * r1 + 2 * (1 - r1 - r2) * k - slow_down_factor_ * r2 * r2;
}

double AnimationPlayer::MatchFactors() {
  double r1 = speed_up_ratio_;
  double r2 = slow_down_ratio_;
  // The speed-up factor wins when both are set. Speeding up ends at 2 * factor * ratio * total,
  // and the slow-down factor is chosen to bring exactly that speed down to 0.
  if (speed_up_factor_ != 0 && r1 != 0) {
    if (r2 != 0)
      slow_down_factor_ = -speed_up_factor_ * r1 / r2;
    return speed_up_factor_ * r1;
  }
  if (slow_down_factor_ != 0 && r2 != 0) {
    double k = -slow_down_factor_ * r2;
    if (r1 != 0)
      speed_up_factor_ = k / r1;
    return k;
  }
  return 0;
}

void AnimationPlayer::SetPhases(double k) {
  double total = total_milliseconds_;
  // For 100 units in 400 ms with both ratios 0.25, k is 1/2400 and the uniform speed 1/3 unit per
  // ms; the phases last 100, 200 and 100 ms and cover about 16.7, 66.7 and 16.7 units.
  uniform_speed_ = 2 * k * total;
  slow_down_start_speed_ = uniform_speed_;
  speed_up_milliseconds_ = total * speed_up_ratio_;
  slow_down_milliseconds_ = total * slow_down_ratio_;
  uniform_milliseconds_ = total - speed_up_milliseconds_ - slow_down_milliseconds_;
}

double AnimationPlayer::OffsetAt(double t) const {
  double speed_up_distance = speed_up_factor_ * speed_up_milliseconds_ * speed_up_milliseconds_;
  if (t <= speed_up_milliseconds_)
    return speed_up_factor_ * t * t;
  if (t <= speed_up_milliseconds_ + uniform_milliseconds_)
    return (t - speed_up_milliseconds_) * uniform_speed_ + speed_up_distance;
  double u = t - speed_up_milliseconds_ - uniform_milliseconds_;
  return speed_up_distance + uniform_milliseconds_ * uniform_speed_ + slow_down_factor_ * u * u +
         slow_down_start_speed_ * u;
}

}  // namespace ui
