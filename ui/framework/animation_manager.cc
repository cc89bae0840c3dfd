/*
 * Builds the players that fade, resize or slide one control and runs them when it is shown or
 * hidden. The setters put a player into players_, replacing one of the same type, or erase it;
 * Appear and Disappear then play what they find there, forward or in reverse. Visibility players
 * start at the hidden state and end at the shown one, so a single player serves both directions.
 * The map owns the players, so a returned pointer is good until its type is set again or switched
 * off.
 */
#include "ui/framework/animation_manager.h"

#include <utility>

#include "ui/framework/control.h"

namespace ui {

namespace {

constexpr int kFadeMilliseconds = 250;
// Total for the size and slide players, which are given a speed-up factor instead of a fixed time.
constexpr int kComputedTotal = -1;
constexpr double kSpeedUpRatio = 0.3;
constexpr double kSlowDownRatio = 0.7;
constexpr double kSizeSpeedUpFactor = 8.4e-4;
constexpr double kSlideSpeedUpFactor = 0.006;
// Large enough that the natural size is never cut.
constexpr SIZE kMeasureAvailable = {999999, 999999};
// A slide still moves when the control measures nothing.
constexpr int kUnmeasuredSlideDistance = 100;

// The fades that showing and hiding play, in order; never the hot fade.
constexpr AnimationType kVisibilityFades[] = {
    kAnimationAlpha,
    kAnimationWidth,
    kAnimationHeight,
    kAnimationInoutXFromLeft,
    kAnimationInoutXFromRight,
    kAnimationInoutYFromTop,
    kAnimationInoutYFromBottom,
};

// A step that does nothing once the control is gone.
template <typename Setter>
AnimationStepCallback WeakStep(Control* control, Setter setter) {
  return control->ToWeakCallback([control, setter](int value) { setter(*control, value); });
}

// Gives the offset a slide begins at before moving to 0: 80 measured becomes 80 or -80, and 0
// becomes 100 or -100.
int SlideStart(int measured, bool negative) {
  int distance = measured < 1 ? kUnmeasuredSlideDistance : measured;
  return negative ? -distance : distance;
}

}  // namespace

AnimationPlayer* AnimationManager::GetAnimationPlayer(AnimationType type) const {
  auto found = players_.find(type);
  return found == players_.end() ? nullptr : found->second.get();
}

AnimationPlayer* AnimationManager::SetFadeHot(bool fade) {
  if (!fade) {
    players_.erase(kAnimationHot);
    return nullptr;
  }
  AnimationPlayer* player = NewPlayer(kAnimationHot, 0, 255, kFadeMilliseconds);
  player->SetStepCallback(
      WeakStep(control_, [](Control& control, int value) { control.SetHotAlpha(value); }));
  return player;
}

AnimationPlayer* AnimationManager::SetFadeAlpha(bool fade) {
  if (!fade) {
    players_.erase(kAnimationAlpha);
    // The erased player may have left the control partly transparent.
    control_->SetAlpha(255);
    return nullptr;
  }
  AnimationPlayer* player = NewPlayer(kAnimationAlpha, 0, 255, kFadeMilliseconds);
  player->SetStepCallback(
      WeakStep(control_, [](Control& control, int value) { control.SetAlpha(value); }));
  // Hides the control at once, so that it does not flash at full opacity before the first step. It
  // stays transparent until the player runs.
  control_->SetAlpha(0);
  return player;
}

AnimationPlayer* AnimationManager::SetFadeWidth(bool fade) {
  if (!fade) {
    players_.erase(kAnimationWidth);
    return nullptr;
  }
  // The end value is fixed at this moment; if the content changes size later, the fade has to be
  // set again.
  int width = control_->MeasureSize(kMeasureAvailable).cx;
  AnimationPlayer* player = NewPlayer(kAnimationWidth, 0, width, kComputedTotal);
  player->SetSpeedUpFactor(kSizeSpeedUpFactor);
  player->SetStepCallback(WeakStep(
      control_, [](Control& control, int value) { control.SetFixedWidth(value, true, false); }));
  return player;
}

AnimationPlayer* AnimationManager::SetFadeHeight(bool fade) {
  if (!fade) {
    players_.erase(kAnimationHeight);
    return nullptr;
  }
  int height = control_->MeasureSize(kMeasureAvailable).cy;
  AnimationPlayer* player = NewPlayer(kAnimationHeight, 0, height, kComputedTotal);
  player->SetSpeedUpFactor(kSizeSpeedUpFactor);
  player->SetStepCallback(WeakStep(
      control_, [](Control& control, int value) { control.SetFixedHeight(value, false); }));
  return player;
}

AnimationPlayer* AnimationManager::SetFadeInOutX(bool fade, bool from_right) {
  // The side picks the map entry as well as the sign of the start, so switching one side off
  // leaves the other in place.
  AnimationType type = from_right ? kAnimationInoutXFromRight : kAnimationInoutXFromLeft;
  if (!fade) {
    players_.erase(type);
    return nullptr;
  }
  int start = SlideStart(control_->MeasureSize(kMeasureAvailable).cx, from_right);
  AnimationPlayer* player = NewPlayer(type, start, 0, kComputedTotal);
  player->SetSpeedUpFactor(kSlideSpeedUpFactor);
  player->SetStepCallback(
      WeakStep(control_, [](Control& control, int value) { control.SetRenderOffsetX(value); }));
  return player;
}

AnimationPlayer* AnimationManager::SetFadeInOutY(bool fade, bool from_bottom) {
  // Both types write the same vertical offset, so if both are set, the latest step decides the
  // position.
  AnimationType type = from_bottom ? kAnimationInoutYFromBottom : kAnimationInoutYFromTop;
  if (!fade) {
    players_.erase(type);
    return nullptr;
  }
  int start = SlideStart(control_->MeasureSize(kMeasureAvailable).cy, from_bottom);
  AnimationPlayer* player = NewPlayer(type, start, 0, kComputedTotal);
  player->SetSpeedUpFactor(kSlideSpeedUpFactor);
  player->SetStepCallback(
      WeakStep(control_, [](Control& control, int value) { control.SetRenderOffsetY(value); }));
  return player;
}

void AnimationManager::Appear() {
  // Showing or a first step may end the control, and this manager with it.
  std::weak_ptr<tbase::WeakFlag> alive = control_->GetWeakFlag();
  control_->SetVisible(true);
  for (AnimationType type : kVisibilityFades) {
    if (alive.expired())
      return;
    AnimationPlayer* player = GetAnimationPlayer(type);
    if (!player)
      continue;
    // Drops the callback left by an earlier Disappear, which would hide the control again once
    // this run completes.
    player->SetCompleteCallback(nullptr);
    player->Continue();
  }
}

void AnimationManager::Disappear() {
  // A step can end the control and this manager, so the flag is tested before players_ is touched
  // again.
  std::weak_ptr<tbase::WeakFlag> alive = control_->GetWeakFlag();
  bool any_fade = false;
  for (AnimationType type : kVisibilityFades) {
    if (alive.expired())
      return;
    AnimationPlayer* player = GetAnimationPlayer(type);
    if (!player)
      continue;
    any_fade = true;
    // Set before the player runs, so that a completion during the call is not missed. Each fade
    // carries it, so the first one to finish hides the control.
    player->SetCompleteCallback(
        control_->ToWeakCallback([control = control_] { control->SetVisible(false); }));
    player->ReverseContinue();
  }
  // With no fade there is no completion to wait for. any_fade is a local, so the test holds even
  // if the last step ended the manager.
  if (!any_fade)
    control_->SetVisible(false);
}

AnimationPlayer* AnimationManager::NewPlayer(AnimationType type, int start, int end, int total) {
  auto player = std::make_unique<AnimationPlayer>();
  player->SetStartValue(start);
  player->SetEndValue(end);
  player->SetTotalMilliseconds(total);
  player->SetSpeedUpRatio(kSpeedUpRatio);
  player->SetSlowDownRatio(kSlowDownRatio);
  AnimationPlayer* made = player.get();
  // Destroys the previous player of this type, and any pointer to it handed out earlier becomes
  // invalid.
  players_[type] = std::move(player);
  return made;
}

}  // namespace ui
