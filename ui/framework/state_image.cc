#include "ui/framework/state_image.h"

namespace ui {

namespace {

constexpr ControlStateType kSizingOrder[] = {kControlStateNormal, kControlStateHot,
                                             kControlStatePushed, kControlStateDisabled};

}  // namespace

Image* StateImage::GetSizingImage() {
  for (ControlStateType state : kSizingOrder) {
    auto found = images_.find(state);
    if (found != images_.end() && !found->second.file_name.empty())
      return &found->second;
  }
  return nullptr;
}

bool StateImage::HasHotImage() const {
  auto found = images_.find(kControlStateHot);
  return found != images_.end() && !found->second.attribute_text.empty();
}

void StateImage::ClearCache() {
  for (auto& [state, image] : images_)
    image.ClearCache();
}

void StateImageMap::SetOwner(Control* control) {
  control_ = control;
  for (StateImageType kind :
       {kStateImageBk, kStateImageFore, kStateImageSelectedBk, kStateImageSelectedFore})
    state_images_[kind].SetControl(control);
}

void StateImageMap::SetImage(StateImageType kind,
                             ControlStateType state,
                             const std::wstring& text) {
  Image& image = state_images_[kind][state];
  image.ClearCache();
  image.Reset();
  image.attribute_text = text;
  image.file_name = text;
  ParseImageAttributes(image, text);
}

std::wstring StateImageMap::GetImagePath(StateImageType kind, ControlStateType state) {
  auto found = state_images_.find(kind);
  if (found == state_images_.end())
    return std::wstring();
  return found->second[state].file_name;
}

Image* StateImageMap::GetSizingImage(StateImageType kind) {
  auto found = state_images_.find(kind);
  if (found == state_images_.end())
    return nullptr;
  return found->second.GetSizingImage();
}

bool StateImageMap::HasHotImage() {
  for (const auto& [kind, images] : state_images_) {
    if (images.HasHotImage())
      return true;
  }
  return false;
}

void StateImageMap::ClearCache() {
  for (auto& [kind, images] : state_images_)
    images.ClearCache();
}

bool StateColorMap::HasHotColor() const {
  auto found = colors_.find(kControlStateHot);
  return found != colors_.end() && !found->second.empty();
}

}  // namespace ui
