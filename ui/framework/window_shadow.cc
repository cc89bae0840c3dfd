#include "ui/framework/window_shadow.h"

#include "ui/core/dpi_scale.h"
#include "ui/framework/layout.h"
#include "ui/framework/shadow_box.h"

namespace ui {

namespace {

constexpr LONG kDefaultShadowThickness = 14;
// The round corner of the skin's root under the default shadow image, before scaling.
constexpr SIZE kDefaultImageRound = {3, 3};

RECT Scaled(RECT rect) {
  DpiScale::GetInstance().ScaleRect(rect);
  return rect;
}

// A fixed size that is a length gets the shadow on both sides; stretch and auto stay as they are.
int WithShadow(int size, int before, int after) {
  return size > 0 ? size + before + after : size;
}

}  // namespace

WindowShadow::WindowShadow()
    : padding_(Scaled({kDefaultShadowThickness, kDefaultShadowThickness, kDefaultShadowThickness,
                       kDefaultShadowThickness})),
      saved_padding_(padding_) {}

Control* WindowShadow::AttachShadow(Control* root) {
  if (!attached_ || !root) {
    return root;
  }
  shadow_box_ = new ShadowBox;
  // Already scaled.
  shadow_box_->GetLayout()->SetPadding(padding_, false);
  shadow_box_->SetFixedWidth(WithShadow(root->GetFixedWidth(), padding_.left, padding_.right),
                             false, false);
  shadow_box_->SetFixedHeight(WithShadow(root->GetFixedHeight(), padding_.top, padding_.bottom),
                              false);
  if (default_image_) {
    root->SetBorderRound(kDefaultImageRound);
  }
  shadow_box_->Add(root);
  shadow_box_->SetBkImage(image_);
  return shadow_box_;
}

void WindowShadow::SetImage(const std::wstring& image) {
  image_ = image;
  default_image_ = false;
}

void WindowShadow::SetShadowCorner(const RECT& unscaled) {
  unscaled_padding_ = unscaled;
  RescalePadding();
}

void WindowShadow::RescalePadding() {
  padding_ = Scaled(unscaled_padding_);
  saved_padding_ = padding_;
}

}  // namespace ui
