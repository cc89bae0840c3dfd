/*
 * Owns one 32-bit DIB section and edits its pixels directly in memory. Init replaces any earlier
 * bitmap, and the size and bits are reset together with the handle, so the pixel methods do
 * nothing while no bitmap is held. Rows are exactly width * 4 bytes with no padding, which the
 * offset arithmetic relies on.
 */
#include "ui/render/gdi_bitmap.h"

#include <algorithm>
#include <cstring>

namespace ui {

GdiBitmap::~GdiBitmap() {
  DeleteBitmap();
}

void GdiBitmap::DeleteBitmap() {
  if (bitmap_)
    DeleteObject(bitmap_);
  bitmap_ = nullptr;
  bits_ = nullptr;
  width_ = 0;
  height_ = 0;
}

bool GdiBitmap::Init(HDC dc, int width, int height, bool flipped) {
  // Released before the checks, so a failed Init leaves the object empty instead of holding the
  // old bitmap.
  DeleteBitmap();
  if (!dc || width <= 0 || height <= 0)
    return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, with the top row first in memory.
  info.bmiHeader.biHeight = flipped ? -height : height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap)
    return false;
  bitmap_ = bitmap;
  bits_ = static_cast<BYTE*>(bits);
  width_ = width;
  height_ = height;
  return true;
}

void GdiBitmap::Clear() {
  if (!bits_)
    return;
  std::memset(bits_, 0, static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
}

// Ownership passes to the caller, who has to delete the handle; the destructor no longer will.
HBITMAP GdiBitmap::DetachBitmap() {
  HBITMAP bitmap = bitmap_;
  bitmap_ = nullptr;
  bits_ = nullptr;
  width_ = 0;
  height_ = 0;
  return bitmap;
}

bool GdiBitmap::ClampToBitmap(const RECT& rect, RECT& clamped) const {
  clamped.left = std::max<LONG>(rect.left, 0);
  clamped.top = std::max<LONG>(rect.top, 0);
  clamped.right = std::min<LONG>(rect.right, width_);
  clamped.bottom = std::min<LONG>(rect.bottom, height_);
  return bits_ && clamped.left < clamped.right && clamped.top < clamped.bottom;
}

// Writes the value into all four bytes of each pixel, so the colour is overwritten along with the
// alpha.
void GdiBitmap::ClearAlpha(const RECT& dirty, int alpha) {
  RECT clamped;
  if (!ClampToBitmap(dirty, clamped))
    return;
  size_t row_bytes = static_cast<size_t>(clamped.right - clamped.left) * 4;
  for (LONG y = clamped.top; y < clamped.bottom; ++y) {
    BYTE* row = bits_ + (static_cast<size_t>(y) * width_ + clamped.left) * 4;
    std::memset(row, alpha, row_bytes);
  }
}

void GdiBitmap::RestoreAlpha(const RECT& dirty, const RECT& shadow_padding, int alpha) {
  RECT clamped;
  if (!ClampToBitmap(dirty, clamped))
    return;
  for (LONG y = clamped.top; y < clamped.bottom; ++y) {
    bool in_middle_rows = y >= shadow_padding.top && y < height_ - shadow_padding.bottom;
    for (LONG x = clamped.left; x < clamped.right; ++x) {
      bool in_middle_columns = x >= shadow_padding.left && x < width_ - shadow_padding.right;
      // Skips only the four corner blocks where the paddings cross. In a 100x100 bitmap with
      // padding 15, pixel (5, 5) keeps its alpha while (50, 5) is changed.
      if (!in_middle_rows && !in_middle_columns)
        continue;
      BYTE& pixel_alpha = bits_[(static_cast<size_t>(y) * width_ + x) * 4 + 3];
      // With alpha 0 each visited pixel becomes opaque. Otherwise pixels holding exactly that
      // alpha become transparent and the rest opaque.
      pixel_alpha = (alpha != 0 && pixel_alpha == alpha) ? 0 : 255;
    }
  }
}

}  // namespace ui
