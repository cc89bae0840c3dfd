#pragma once

// A control's animation players by type: the hot fade and the fades that skin words turn on, which
// the control's Appear plays forward and its Disappear backward. A member of every control, which
// it owns; the players' callbacks are bound weakly to the control. Lives on the UI thread.

#include <map>
#include <memory>

#include "ui/framework/animation_player.h"

namespace ui {

class Control;

enum AnimationType {
  kAnimationNone = 0,
  kAnimationAlpha = 1,
  kAnimationHeight = 2,
  kAnimationWidth = 3,
  kAnimationHot = 4,
  kAnimationInoutXFromLeft = 5,
  kAnimationInoutXFromRight = 6,
  kAnimationInoutYFromTop = 7,
  kAnimationInoutYFromBottom = 8,
};

class AnimationManager {
 public:
  void Init(Control* control) { control_ = control; }
  // Null when the control has no player of that type.
  AnimationPlayer* GetAnimationPlayer(AnimationType type) const;

  // Each true makes (or remakes) the player of its type and returns it; false removes it.
  AnimationPlayer* SetFadeHot(bool fade);
  AnimationPlayer* SetFadeAlpha(bool fade);
  AnimationPlayer* SetFadeWidth(bool fade);
  AnimationPlayer* SetFadeHeight(bool fade);
  AnimationPlayer* SetFadeInOutX(bool fade, bool from_right);
  AnimationPlayer* SetFadeInOutY(bool fade, bool from_bottom);

  // Shows the control and plays its fades forward.
  void Appear();
  // Plays the control's fades backward and hides it at the end; at once without any.
  void Disappear();
  void Clear() { players_.clear(); }

 private:
  // A player of `type` with the fades' ratios, in place of any old one.
  AnimationPlayer* NewPlayer(AnimationType type, int start, int end, int total);

  Control* control_ = nullptr;
  std::map<AnimationType, std::unique_ptr<AnimationPlayer>> players_;
};

}  // namespace ui
