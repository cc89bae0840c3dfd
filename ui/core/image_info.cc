/*
 * Frees the GDI bitmaps of an image and answers per-frame queries, where an index out of range
 * gives null or 0 instead of failing.
 */
#include "ui/core/image_info.h"

#include "platform/gdiplus/image.h"

namespace ui {

ImageInfo::ImageInfo() = default;

ImageInfo::~ImageInfo() {
  for (HBITMAP frame : frames) {
    if (frame)
      DeleteObject(frame);
  }
}

HBITMAP ImageInfo::GetHBitmap(int frame) const {
  if (frame < 0 || frame >= GetFrameCount())
    return nullptr;
  return frames[frame];
}

Gdiplus::Image* ImageInfo::GetGdiplusImage(int frame) const {
  // Checked against its own vector, whose length need not match the frame count.
  if (frame < 0 || frame >= static_cast<int>(gdiplus_images.size()))
    return nullptr;
  return gdiplus_images[frame].get();
}

int ImageInfo::GetFrameDelay(int frame) const {
  if (frame < 0 || frame >= static_cast<int>(frame_delays.size()))
    return 0;
  return frame_delays[frame];
}

}  // namespace ui
