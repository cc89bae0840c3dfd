#pragma once

// A control's animation players by type: the hot fade and the fades that skin words turn on. The
// players arrive with the animation timers; until then no type has one, so appearing and
// disappearing show and hide at once. Lives on the UI thread.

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

  AnimationPlayer* SetFadeHot(bool fade);
  AnimationPlayer* SetFadeAlpha(bool fade);
  AnimationPlayer* SetFadeWidth(bool fade);
  AnimationPlayer* SetFadeHeight(bool fade);
  AnimationPlayer* SetFadeInOutX(bool fade, bool from_right);
  AnimationPlayer* SetFadeInOutY(bool fade, bool from_bottom);

  void Appear();
  void Disappear();
  void Clear() { players_.clear(); }

 private:
  Control* control_ = nullptr;
  std::map<AnimationType, std::unique_ptr<AnimationPlayer>> players_;
};

}  // namespace ui
