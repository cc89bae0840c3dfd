#pragma once

// The per-state pictures and colours of one control: state 0 normal, 1 hot, 2 pushed, 3 disabled.
// Image kinds: 0 background, 1 fore, 2 selected background, 3 selected fore. Lives on the UI
// thread.

#include <map>
#include <string>
#include <vector>

#include "platform/win32/windows_types.h"
#include "ui/framework/image.h"

namespace ui {

class Control;
class IRenderContext;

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

// One draw of StateImage::Paint: the image of a state at a fade, -1 meaning the image's own.
struct StateImageDraw {
  ControlStateType state;
  int fade;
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
  // Draws the state's images through the owner's DrawImage; the result of the last draw.
  bool Paint(IRenderContext* context,
             ControlStateType state,
             const std::wstring& extra = std::wstring());
  // The draws Paint makes: while the owner fades its hot look, the hot image over the normal one
  // by the hot alpha; else the state's image, an unset one falling back. A pushed state that
  // falls back to hot shows the hot image at full fade from then on.
  std::vector<StateImageDraw> PlanPaint(ControlStateType state);

 private:
  std::vector<StateImageDraw> PlanHotFade();
  ControlStateType FallbackState(ControlStateType state);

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
  // StateImage::Paint of the kind; false when the kind is missing.
  bool PaintStateImage(IRenderContext* context,
                       StateImageType kind,
                       ControlStateType state,
                       const std::wstring& extra = std::wstring());

 private:
  Control* control_ = nullptr;
  std::map<StateImageType, StateImage> state_images_;
};

class StateColorMap {
 public:
  void SetControl(Control* control) { control_ = control; }
  std::wstring& operator[](ControlStateType state) { return colors_[state]; }
  bool HasHotColor() const;
  // Fills rect with the state's colour: while the owner fades its hot look, the hot colour over
  // the normal one by the hot alpha; an unset colour falls back.
  void Paint(IRenderContext* context, const RECT& rect, ControlStateType state);

 private:
  ControlStateType FallbackState(ControlStateType state);

  Control* control_ = nullptr;
  std::map<ControlStateType, std::wstring> colors_;
};

}  // namespace ui
