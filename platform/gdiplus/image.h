#pragma once

// GDI+'s images. Every image here is a bitmap (bitmap.h): its frames are premultiplied BGRA in
// Cairo surfaces, with the source's pixel format and palette and, for a GIF, a delay per frame.
// One frame is active: it is what drawing and reading see. A call that fails answers a status and
// keeps it as the last status (GetLastStatus answers it once); an image that could not be made
// answers InvalidParameter to every call after that. Owned by its creator; UI thread only.

#include <memory>
#include <vector>

#include "platform/gdiplus/gdiplus_enums.h"
#include "platform/gdiplus/gdiplus_types.h"
#include "platform/gdiplus/pixel_format.h"

namespace gdiplus_internal {
class ImageFrame;
}  // namespace gdiplus_internal

namespace image_decoding {
struct DecodeResult;
}  // namespace image_decoding

namespace Gdiplus {

using PROPID = ULONG;

// The one property an image offers: a GIF's delays, one 32-bit value per frame in hundredths
// of a second.
constexpr PROPID PropertyTagFrameDelay = 0x5100;
constexpr WORD PropertyTagTypeLong = 4;

// GetPropertyItem writes the value right after this header in the caller's buffer.
struct PropertyItem {
  PROPID id;
  ULONG length;
  WORD type;
  void* value;
};

struct ColorPalette {
  UINT Flags;
  UINT Count;
  ARGB Entries[1];
};

extern const GUID FrameDimensionTime;
extern const GUID FrameDimensionPage;

class Image {
 public:
  // A Bitmap, failed or not; null only when no memory was left for the object.
  static Image* FromFile(const WCHAR* filename, BOOL use_embedded_color_management = FALSE);

  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Every frame, the active one still active.
  Image* Clone() const;
  ImageType GetType() const;
  UINT GetWidth() const;
  UINT GetHeight() const;
  PixelFormat GetPixelFormat() const;

  // Bytes for a ColorPalette with every entry: no entries for a format that is not indexed.
  INT GetPaletteSize() const;
  Status GetPalette(ColorPalette* palette, INT size) const;

  // One dimension: time for an image of several frames, page for one of a single frame. Either
  // names the image's frames in the calls that take a dimension.
  UINT GetFrameDimensionsCount() const;
  Status GetFrameDimensionsList(GUID* dimension_ids, UINT count) const;
  UINT GetFrameCount(const GUID* dimension_id) const;
  Status SelectActiveFrame(const GUID* dimension_id, UINT frame_index);

  // Only PropertyTagFrameDelay, of an image of several frames.
  UINT GetPropertyItemSize(PROPID property_id) const;
  // The size must be GetPropertyItemSize's.
  Status GetPropertyItem(PROPID property_id, UINT size, PropertyItem* buffer) const;

  // Every frame turns.
  Status RotateFlip(RotateFlipType rotate_flip_type);

  // GDI+'s habit: answers the last failure and forgets it.
  Status GetLastStatus() const;

  // For the drawing classes: the active frame, null for an image that could not be made. The
  // writable one is this image's own (a clone's shared pixels are copied first), or null when
  // no memory is left for the copy.
  std::shared_ptr<gdiplus_internal::ImageFrame> ActiveFrame() const;
  std::shared_ptr<gdiplus_internal::ImageFrame> WritableActiveFrame();

 protected:
  Image();

  Status SetStatus(Status status) const;
  bool IsUsable() const { return !frames_.empty(); }
  // Takes the frames out of a decode; the status says why there are none.
  Status Adopt(image_decoding::DecodeResult& decoded);
  // One transparent frame.
  Status MakeBlank(INT width, INT height, PixelFormat pixel_format);
  void AdoptFrame(std::shared_ptr<gdiplus_internal::ImageFrame> frame, PixelFormat pixel_format);

 private:
  Status CopyDecodedFrames(image_decoding::DecodeResult& decoded);
  bool IsOwnDimension(const GUID* dimension_id) const;
  UINT DelayCount() const { return frames_.size() > 1 ? static_cast<UINT>(frames_.size()) : 0; }

  mutable Status last_status_ = Ok;
  PixelFormat pixel_format_ = 0;
  std::vector<ARGB> palette_;
  UINT palette_flags_ = 0;
  std::vector<std::shared_ptr<gdiplus_internal::ImageFrame>> frames_;
  std::vector<UINT> frame_delays_;
  size_t active_frame_ = 0;
};

}  // namespace Gdiplus
