#pragma once

// Moves an integer value from a start to an end value over time and reports each new value. The
// players themselves come with the animation timers; until then no control has one, and the
// framework only calls them through these slots. Lives on the UI thread.

namespace ui {

class AnimationPlayerBase {
 public:
  virtual ~AnimationPlayerBase() = default;
  virtual void Init() = 0;
  virtual void StartPlay() = 0;
  virtual void StopPlay() = 0;
  virtual void Continue() = 0;
  virtual void ReverseContinue() = 0;
  virtual void Play() = 0;
  virtual int GetCurrentValue() = 0;
};

class AnimationPlayer : public AnimationPlayerBase {};

}  // namespace ui
