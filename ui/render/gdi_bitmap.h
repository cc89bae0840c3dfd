#pragma once

// A 32-bit DIB section the render context draws into. UI thread only.

#include "ui/render/render_interfaces.h"

namespace ui {

class GdiBitmap : public IBitmap {
 public:
  GdiBitmap() = default;
  GdiBitmap(const GdiBitmap&) = delete;
  GdiBitmap& operator=(const GdiBitmap&) = delete;
  ~GdiBitmap() override;

  bool Init(HDC dc, int width, int height, bool flipped) override;
  void Clear() override;
  HBITMAP DetachBitmap() override;
  HBITMAP GetBitmap() override { return bitmap_; }
  BYTE* GetBits() override { return bits_; }
  int GetWidth() override { return width_; }
  int GetHeight() override { return height_; }
  void ClearAlpha(const RECT& dirty, int alpha) override;
  void RestoreAlpha(const RECT& dirty, const RECT& shadow_padding, int alpha) override;

 private:
  void DeleteBitmap();
  // The part of `rect` inside the bitmap; false when nothing is left.
  bool ClampToBitmap(const RECT& rect, RECT& clamped) const;

  HBITMAP bitmap_ = nullptr;
  BYTE* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace ui
