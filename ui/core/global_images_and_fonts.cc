#include "ui/core/global_manager.h"
#include "ui/core/image_info.h"

namespace ui {

FontRecord::~FontRecord() = default;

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

HFONT GlobalManager::AddFont(const std::wstring& /*id*/,
                             const std::wstring& /*face*/,
                             int /*size*/,
                             bool /*bold*/,
                             bool /*underline*/,
                             bool /*italic*/,
                             bool /*is_default*/) {
  return nullptr;
}

FontRecord* GlobalManager::GetFont(const std::wstring& /*id*/) {
  return nullptr;
}

void GlobalManager::RemoveAllFonts() {}

std::shared_ptr<ImageInfo> GlobalManager::GetImage(const std::wstring& /*path*/) {
  return nullptr;
}

std::shared_ptr<ImageInfo> GlobalManager::GetCachedImage(const std::wstring& /*path*/) {
  return nullptr;
}

void GlobalManager::RemoveAllImages() {}

}  // namespace ui
