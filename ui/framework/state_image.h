#pragma once

// The per-state pictures and colours of one control: state 0 normal, 1 hot, 2 pushed, 3 disabled.
// Image kinds: 0 background, 1 fore, 2 selected background, 3 selected fore. Lives on the UI
// thread.

#include <map>
#include <string>

#include "ui/framework/image.h"

namespace ui {

class Control;

enum ControlStateType {
  kControlStateNormal = 0,
  kControlStateHot = 1,
  kControlStatePushed = 2,
  kControlStateDisabled = 3,
};

enum StateImageType {
  kStateImageBk = 0,
  kStateImageFore = 1,
  kStateImageSelectedBk = 2,
  kStateImageSelectedFore = 3,
};

class StateImage {
 public:
  void SetControl(Control* control) { control_ = control; }
  Image& operator[](ControlStateType state) { return images_[state]; }
  // The first image, normal to disabled, that names a file.
  Image* GetSizingImage();
  // A hot image set from a skin value.
  bool HasHotImage() const;
  void ClearCache();

 private:
  Control* control_ = nullptr;
  std::map<ControlStateType, Image> images_;
};

class StateImageMap {
 public:
  // Makes the four kinds, each owned by the control.
  void SetOwner(Control* control);
  void SetImage(StateImageType kind, ControlStateType state, const std::wstring& text);
  std::wstring GetImagePath(StateImageType kind, ControlStateType state);
  Image* GetSizingImage(StateImageType kind);
  // Whether any kind has a hot image set from a skin value.
  bool HasHotImage();
  void ClearCache();

 private:
  Control* control_ = nullptr;
  std::map<StateImageType, StateImage> state_images_;
};

class StateColorMap {
 public:
  void SetControl(Control* control) { control_ = control; }
  std::wstring& operator[](ControlStateType state) { return colors_[state]; }
  bool HasHotColor() const;

 private:
  Control* control_ = nullptr;
  std::map<ControlStateType, std::wstring> colors_;
};

}  // namespace ui
