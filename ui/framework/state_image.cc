#include "ui/framework/state_image.h"

namespace ui {

Image* StateImage::GetSizingImage() {
  return nullptr;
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
  return state_images_[kind][state].file_name;
}

Image* StateImageMap::GetSizingImage(StateImageType /*kind*/) {
  return nullptr;
}

bool StateImageMap::HasHotImage() {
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
