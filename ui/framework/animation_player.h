#pragma once

// Moves an integer value from a start to an end value over time and reports each new value
// through a step callback. The owner sets the values, the total time and the callbacks, then
// plays; the timer manager calls the steps. AnimationPlayer moves along a speed-up / uniform /
// slow-down curve. Lives on the UI thread.

#include <functional>

#include "base/weak_callback.h"
#include "platform/win32/windows_types.h"

namespace ui {

using AnimationStepCallback = std::function<void(int value)>;
using AnimationCompleteCallback = std::function<void()>;

class AnimationPlayerBase : public tbase::SupportWeakCallback {
 public:
  AnimationPlayerBase() = default;
  AnimationPlayerBase(const AnimationPlayerBase&) = delete;
  AnimationPlayerBase& operator=(const AnimationPlayerBase&) = delete;
  ~AnimationPlayerBase() override = default;

  virtual void Init();
  // From the start value, forward.
  virtual void StartPlay();
  // The value stays where it is.
  virtual void StopPlay();
  // Forward from where the player is, turning around when it ran backward.
  virtual void Continue();
  // Backward from where the player is; on the first run, from the end value in full.
  virtual void ReverseContinue();
  virtual void Play();
  // The value at the elapsed time.
  virtual int GetCurrentValue() = 0;

  void Complete();

  int GetStartValue() const { return start_value_; }
  void SetStartValue(int value) { start_value_ = value; }
  int GetEndValue() const { return end_value_; }
  void SetEndValue(int value) { end_value_ = value; }
  int GetTotalMilliseconds() const { return total_milliseconds_; }
  // -1: computed from the distance when played.
  void SetTotalMilliseconds(int total) { total_milliseconds_ = total; }
  void SetStepCallback(const AnimationStepCallback& callback) { step_callback_ = callback; }
  void SetCompleteCallback(const AnimationCompleteCallback& callback) {
    complete_callback_ = callback;
  }
  bool IsPlaying() const { return playing_; }

 protected:
  // One frame: the time since the last reading is added and the new value reported.
  void Step();
  // Swaps start and end and mirrors the elapsed time, so that the run goes back.
  void TurnAround();
  void ReadCounter();
  bool HasReachedEnd(int value) const;

  int start_value_ = 0;
  int end_value_ = 0;
  int current_value_ = 0;
  int total_milliseconds_ = -1;
  double elapsed_milliseconds_ = 0;
  int frame_interval_milliseconds_ = 0;
  bool first_run_ = true;
  bool playing_ = false;
  bool reversed_ = false;
  AnimationStepCallback step_callback_;
  AnimationCompleteCallback complete_callback_;
  LONGLONG last_counter_ = 0;
  LONGLONG counter_frequency_ = 0;
  // Owns the running timer: cancelling it stops the timer.
  tbase::WeakCallbackFlag timer_flag_;
};

class AnimationPlayer : public AnimationPlayerBase {
 public:
  static constexpr int kDefaultMaxTotalMilliseconds = 1000000;

  void Init() override;
  void Play() override;
  int GetCurrentValue() override;
  virtual void SetSpeedUpFactor(double factor) { speed_up_factor_ = factor; }
  virtual void SetSlowDownFactor(double factor) { slow_down_factor_ = factor; }

  // Shares of the total time spent speeding up and slowing down; the rest is uniform.
  void SetSpeedUpRatio(double ratio) { speed_up_ratio_ = ratio; }
  void SetSlowDownRatio(double ratio) { slow_down_ratio_ = ratio; }
  void SetMaxTotalMilliseconds(int total) { max_total_milliseconds_ = total; }
  void Release();

 protected:
  // Fits the curve to the distance and the total time, computing the total when it is -1.
  void InitFactor();
  void InitUniformMotion(double distance);
  // The factor of the phase whose ratio is set, from the total time.
  void DeriveFactorFromTotal(double distance);
  // Derives the other factor so that both phases meet at the same speed; returns k, half that
  // speed per ms of total time.
  double MatchFactors();
  // The distance the whole curve covers per squared ms of total time.
  double DistancePerSquareMillisecond(double k) const;
  void SetPhases(double k);
  // The distance covered after t ms, before the end.
  double OffsetAt(double t) const;

  double speed_up_ratio_ = 0;
  double slow_down_ratio_ = 0;
  double speed_up_milliseconds_ = 0;
  double uniform_speed_ = 0;
  double uniform_milliseconds_ = 0;
  double slow_down_milliseconds_ = 0;
  double speed_up_factor_ = 0;
  double slow_down_factor_ = 0;
  double slow_down_start_speed_ = 0;
  int max_total_milliseconds_ = kDefaultMaxTotalMilliseconds;
};

}  // namespace ui
