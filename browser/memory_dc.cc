/*
 * Pairs a device context with a bitmap whose pixels can be written directly. Init releases the
 * earlier pair before making a new one, so it also serves for resizing, and a failure leaves the
 * object empty.
 */
#include "browser/memory_dc.h"

#include <cstring>

namespace tov_comp {

bool MemoryDC::Init(HDC reference, int width, int height) {
  DeleteDC();
  if (!reference || width <= 0 || height <= 0)
    return false;
  dc_ = CreateCompatibleDC(reference);
  if (!dc_)
    return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The negative height puts the top row first in memory.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Four bytes a pixel with no row padding: 800 x 600 takes 1,920,000 bytes.
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_ || !bits) {
    DeleteDC();
    return false;
  }
  previous_ = SelectObject(dc_, bitmap_);
  GetObjectW(bitmap_, sizeof(BITMAP), &description_);
  width_ = width;
  height_ = height;
  valid_ = description_.bmBits != nullptr;
  if (valid_)
    std::memset(description_.bmBits, 0, static_cast<size_t>(width) * height * 4);
  return valid_;
}

void MemoryDC::DeleteDC() {
  // A bitmap cannot be deleted while it is selected, so the context gets its former one back
  // first.
  if (previous_) {
    SelectObject(dc_, previous_);
    previous_ = nullptr;
  }
  if (bitmap_)
    DeleteObject(bitmap_);
  bitmap_ = nullptr;
  if (dc_)
    ::DeleteDC(dc_);
  dc_ = nullptr;
  description_ = BITMAP{};
  width_ = 0;
  height_ = 0;
  valid_ = false;
}

BYTE* MemoryDC::GetPixels() const {
  return IsValid() ? static_cast<BYTE*>(description_.bmBits) : nullptr;
}

}  // namespace tov_comp
