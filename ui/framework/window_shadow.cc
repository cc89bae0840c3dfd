#include "ui/framework/window_shadow.h"

namespace ui {

WindowShadow::WindowShadow() : padding_{14, 14, 14, 14}, saved_padding_{14, 14, 14, 14} {}

Control* WindowShadow::AttachShadow(Control* root) {
  return root;
}

void WindowShadow::SetImage(const std::wstring& image) {
  image_ = image;
  default_image_ = false;
}

void WindowShadow::SetShadowCorner(const RECT& unscaled) {
  unscaled_padding_ = unscaled;
}

void WindowShadow::RescalePadding() {}

}  // namespace ui
