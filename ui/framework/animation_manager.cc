#include "ui/framework/animation_manager.h"

#include "ui/framework/control.h"

namespace ui {

AnimationPlayer* AnimationManager::GetAnimationPlayer(AnimationType type) const {
  auto found = players_.find(type);
  return found == players_.end() ? nullptr : found->second.get();
}

AnimationPlayer* AnimationManager::SetFadeHot(bool /*fade*/) {
  return nullptr;
}

AnimationPlayer* AnimationManager::SetFadeAlpha(bool /*fade*/) {
  return nullptr;
}

AnimationPlayer* AnimationManager::SetFadeWidth(bool /*fade*/) {
  return nullptr;
}

AnimationPlayer* AnimationManager::SetFadeHeight(bool /*fade*/) {
  return nullptr;
}

AnimationPlayer* AnimationManager::SetFadeInOutX(bool /*fade*/, bool /*from_right*/) {
  return nullptr;
}

AnimationPlayer* AnimationManager::SetFadeInOutY(bool /*fade*/, bool /*from_bottom*/) {
  return nullptr;
}

void AnimationManager::Appear() {
  control_->SetVisible(true);
}

void AnimationManager::Disappear() {
  control_->SetVisible(false);
}

}  // namespace ui
