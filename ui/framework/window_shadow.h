#pragma once

// The drop shadow around a skinned window: a box that wraps the skin's root, whose padding is the
// shadow's thickness and whose background image is the shadow. Every window has one; it is
// attached unless the skin says "shadowattached" false. Lives on the UI thread.

#include <string>

#include "platform/win32/windows_types.h"

namespace ui {

class Control;
class ShadowBox;

class WindowShadow {
 public:
  // The padding starts at 14 on every side, DPI-scaled.
  WindowShadow();

  // The new root: the shadow box holding `root`, or `root` itself when not attached.
  Control* AttachShadow(Control* root);

  bool IsAttached() const { return attached_; }
  void SetAttached(bool attached) { attached_ = attached; }
  bool UsesDefaultImage() const { return default_image_; }
  const std::wstring& GetImage() const { return image_; }
  // Also stops the default image.
  void SetImage(const std::wstring& image);
  RECT GetPadding() const { return padding_; }
  // The maximized window's padding (0) and back.
  void SetPadding(const RECT& padding) { padding_ = padding; }
  RECT GetUnscaledPadding() const { return unscaled_padding_; }
  // "shadowcorner": the unscaled padding, and the padding and saved padding scaled from it.
  void SetShadowCorner(const RECT& unscaled);
  // Scales the unscaled padding anew into the padding and the saved padding (DPI change).
  void RescalePadding();
  RECT GetSavedPadding() const { return saved_padding_; }
  ShadowBox* GetShadowBox() const { return shadow_box_; }

 private:
  bool attached_ = true;
  bool default_image_ = true;
  std::wstring image_ = L"file='../public/bk_shadow.png' corner='30,30,30,30'";
  RECT padding_;
  RECT unscaled_padding_ = {14, 14, 14, 14};
  RECT saved_padding_;
  ShadowBox* shadow_box_ = nullptr;
};

}  // namespace ui
