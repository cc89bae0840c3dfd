#pragma once

// A memory device context with a 32-bit top-down bitmap that a web view both writes frames into
// and blits from. UI thread.

#include "platform/gdi/gdi_api.h"

namespace tov_comp {

class MemoryDC {
 public:
  MemoryDC() = default;
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  ~MemoryDC() { DeleteDC(); }

  // Makes a fresh bitmap of that size, cleared to 0; false (and not valid) for a null reference
  // context, a zero size or a failed allocation.
  bool Init(HDC reference, int width, int height);
  void DeleteDC();

  bool IsValid() const { return valid_ && dc_ && bitmap_; }
  HDC GetDC() const { return dc_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // Null unless valid.
  BYTE* GetPixels() const;

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  BITMAP description_{};
  int width_ = 0;
  int height_ = 0;
  bool valid_ = false;
};

}  // namespace tov_comp
