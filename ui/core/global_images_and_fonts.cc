#include "ui/core/global_manager.h"
#include "ui/core/image_info.h"

namespace ui {

HBITMAP ImageInfo::GetHBitmap(int frame) const {
  if (frame < 0 || frame >= GetFrameCount())
    return nullptr;
  return frames[frame];
}

Gdiplus::Image* ImageInfo::GetGdiplusImage(int /*frame*/) const {
  return nullptr;
}

int ImageInfo::GetFrameDelay(int frame) const {
  if (frame < 0 || frame >= static_cast<int>(frame_delays.size()))
    return 0;
  return frame_delays[frame];
}

std::shared_ptr<ImageInfo> GlobalManager::GetImage(const std::wstring& /*path*/) {
  return nullptr;
}

std::shared_ptr<ImageInfo> GlobalManager::GetCachedImage(const std::wstring& /*path*/) {
  return nullptr;
}

void GlobalManager::RemoveAllImages() {}

}  // namespace ui
