#pragma once

// Turns a decoded GDI+ bitmap into an ImageInfo: a GDI bitmap and a GDI+ image per frame, the
// frame delays of an animation and whether the picture has transparency. UI thread only.

#include <memory>
#include <string>

namespace Gdiplus {
class Bitmap;
}  // namespace Gdiplus

namespace ui {

class ImageInfo;

// Null when the bitmap failed to decode or a frame cannot be read. The bitmap of a one-frame
// image becomes that frame's GDI+ image; any other is deleted on return.
std::unique_ptr<ImageInfo> BuildImageInfo(std::unique_ptr<Gdiplus::Bitmap> bitmap,
                                          const std::wstring& path);

}  // namespace ui
