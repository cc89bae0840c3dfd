#pragma once

// One decoded image, shared by every control that shows the same file and kept in GlobalManager's
// image cache while someone holds it: its size, whether it has transparency, and per frame a GDI
// bitmap and a GDI+ image, with the frame delays of an animated image. UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_api.h"

namespace Gdiplus {
class Image;
}  // namespace Gdiplus

namespace ui {

class ImageInfo {
 public:
  ImageInfo();
  ImageInfo(const ImageInfo&) = delete;
  ImageInfo& operator=(const ImageInfo&) = delete;
  // Deletes every frame bitmap and GDI+ image.
  ~ImageInfo();

  int GetFrameCount() const { return static_cast<int>(frames.size()); }
  HBITMAP GetHBitmap(int frame) const;
  Gdiplus::Image* GetGdiplusImage(int frame) const;
  // Hundredths of a second as the file gives them; 0 for a frame without a delay.
  int GetFrameDelay(int frame) const;

  int width = 0;
  int height = 0;
  std::wstring path;
  bool alpha = false;
  bool cached = false;
  std::vector<int> frame_delays;
  std::vector<HBITMAP> frames;
  std::vector<std::unique_ptr<Gdiplus::Image>> gdiplus_images;
};

}  // namespace ui
