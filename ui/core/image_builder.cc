/*
 * Turns a decoded GDI+ bitmap into an ImageInfo with one GDI bitmap and one GDI+ image for each
 * frame. BuildImageInfo counts the frames, reads their delays if there are several, renders them,
 * decides whether the image has alpha and finally hands the bitmap over to MakeFrameImages. The
 * alpha check looks at the rendered frames, so it has to follow them. If counting, delays,
 * rendering or the frame images fail, the result is null.
 */
#include "ui/core/image_builder.h"

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/bitmap.h"
#include "ui/core/image_info.h"

namespace ui {

namespace {

constexpr Gdiplus::ARGB kFrameBackground = 0xFF000000;

// Frames of the first dimension; 0 when the bitmap cannot say.
UINT CountFrames(const Gdiplus::Bitmap& bitmap) {
  UINT dimension_count = bitmap.GetFrameDimensionsCount();
  if (dimension_count == 0)
    return 0;
  std::vector<GUID> dimensions(dimension_count);
  if (bitmap.GetFrameDimensionsList(dimensions.data(), dimension_count) != Gdiplus::Ok)
    return 0;
  return bitmap.GetFrameCount(&dimensions[0]);
}

bool ReadFrameDelays(const Gdiplus::Bitmap& bitmap, std::vector<int>& delays) {
  UINT size = bitmap.GetPropertyItemSize(Gdiplus::PropertyTagFrameDelay);
  // A size smaller than the structure, such as 0 for a missing tag, cannot hold an item.
  if (size < sizeof(Gdiplus::PropertyItem))
    return false;
  // Whole 64-bit words keep the item's pointer field aligned.
  std::vector<uint64_t> storage(size / sizeof(uint64_t) + 1);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(storage.data());
  if (bitmap.GetPropertyItem(Gdiplus::PropertyTagFrameDelay, size, item) != Gdiplus::Ok)
    return false;
  const auto* values = static_cast<const uint32_t*>(item->value);
  // The length is in bytes, so 12 bytes give 3 delays. The item's value pointer leads into
  // storage, so the numbers are copied out before that is freed.
  delays.assign(values, values + item->length / sizeof(uint32_t));
  return true;
}

bool MakeFrameBitmaps(Gdiplus::Bitmap& bitmap, UINT frame_count, std::vector<HBITMAP>& frames) {
  for (UINT index = 0; index < frame_count; ++index) {
    if (bitmap.SelectActiveFrame(&Gdiplus::FrameDimensionTime, index) != Gdiplus::Ok)
      return false;
    HBITMAP frame = nullptr;
    if (bitmap.GetHBITMAP(Gdiplus::Color(kFrameBackground), &frame) != Gdiplus::Ok)
      return false;
    frames.push_back(frame);
  }
  return true;
}

// Writes has_alpha only on success, so the caller keeps its earlier answer when the palette cannot
// be read.
bool PaletteHasAlpha(const Gdiplus::Bitmap& bitmap, bool* has_alpha) {
  INT size = bitmap.GetPaletteSize();
  if (size < static_cast<INT>(sizeof(Gdiplus::ColorPalette)))
    return false;
  // The palette is a header followed by its colours, so the size comes from GDI+; the extra word
  // covers a size that is not a multiple of 4.
  std::vector<uint32_t> storage(static_cast<size_t>(size) / sizeof(uint32_t) + 1);
  auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(storage.data());
  if (bitmap.GetPalette(palette, size) != Gdiplus::Ok || palette->Count == 0)
    return false;
  *has_alpha = (palette->Flags & Gdiplus::PaletteFlagsHasAlpha) != 0;
  return true;
}

bool HasTranslucentPixel(HBITMAP frame) {
  BITMAP description{};
  // GetObjectW gives a pixel pointer only for a DIB section; without one, or at another depth, the
  // frame counts as opaque.
  if (GetObjectW(frame, sizeof(description), &description) == 0 || !description.bmBits ||
      description.bmBitsPixel != 32) {
    return false;
  }
  const auto* pixels = static_cast<const uint8_t*>(description.bmBits);
  // Rows of 32-bit pixels need no padding to end on a 4-byte boundary, so the whole frame can be
  // walked as one run.
  size_t pixel_count = static_cast<size_t>(description.bmWidth) * description.bmHeight;
  for (size_t at = 0; at < pixel_count; ++at) {
    // The fourth byte of each pixel is its alpha, and a single value below 0xFF settles the
    // answer.
    if (pixels[at * 4 + 3] != 0xFF)
      return true;
  }
  return false;
}

bool HasAlpha(const Gdiplus::Bitmap& bitmap, const std::vector<HBITMAP>& frames) {
  Gdiplus::PixelFormat format = bitmap.GetPixelFormat();
  // This format only says that alpha is possible, so the pixels decide, and an image that is
  // opaque throughout reports none. Other formats go by their alpha flag, which an indexed image's
  // palette overrides when it can be read.
  if (format == Gdiplus::PixelFormat32bppARGB) {
    for (HBITMAP frame : frames) {
      if (HasTranslucentPixel(frame))
        return true;
    }
    return false;
  }
  bool alpha = (format & Gdiplus::PixelFormatAlpha) != 0;
  if (format & Gdiplus::PixelFormatIndexed)
    PaletteHasAlpha(bitmap, &alpha);
  return alpha;
}

// Each frame its own image, so that two frames can be drawn without reselecting; clones share
// the decoded pixels.
bool MakeFrameImages(std::unique_ptr<Gdiplus::Bitmap> bitmap,
                     UINT frame_count,
                     std::vector<std::unique_ptr<Gdiplus::Image>>& images) {
  if (frame_count == 1) {
    // A single frame needs no clone; the original bitmap becomes the image.
    images.push_back(std::move(bitmap));
    return true;
  }
  for (UINT index = 0; index < frame_count; ++index) {
    std::unique_ptr<Gdiplus::Image> image(bitmap->Clone());
    if (!image || image->SelectActiveFrame(&Gdiplus::FrameDimensionTime, index) != Gdiplus::Ok)
      return false;
    images.push_back(std::move(image));
  }
  return true;
}

}  // namespace

std::unique_ptr<ImageInfo> BuildImageInfo(std::unique_ptr<Gdiplus::Bitmap> bitmap,
                                          const std::wstring& path) {
  if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok)
    return nullptr;
  UINT frame_count = CountFrames(*bitmap);
  if (frame_count == 0)
    return nullptr;
  auto info = std::make_unique<ImageInfo>();
  // A still image skips this step and keeps an empty delay list.
  if (frame_count > 1 && !ReadFrameDelays(*bitmap, info->frame_delays))
    return nullptr;
  if (!MakeFrameBitmaps(*bitmap, frame_count, info->frames))
    return nullptr;
  info->width = static_cast<int>(bitmap->GetWidth());
  info->height = static_cast<int>(bitmap->GetHeight());
  info->path = path;
  info->alpha = HasAlpha(*bitmap, info->frames);
  // Has to come last: the bitmap is moved away here, so its size and pixel format are read above.
  if (!MakeFrameImages(std::move(bitmap), frame_count, info->gdiplus_images))
    return nullptr;
  return info;
}

}  // namespace ui
