/*
 * Holds a picture as a list of shared frames and answers questions about size, palette, frames and
 * delays from it. An image is filled either from a decode, through Adopt and CopyDecodedFrames, or
 * with one frame, through MakeBlank and AdoptFrame; until then the frame list is empty and
 * IsUsable is false, which the public calls test before they touch a frame. Clones share frames,
 * and WritableActiveFrame separates them when one is about to be written. Failures pass through
 * SetStatus, which keeps them for GetLastStatus.
 */
#include "platform/gdiplus/image.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/decoded_image.h"
#include "platform/gdiplus/image_frame.h"

namespace Gdiplus {

const GUID FrameDimensionTime = {0x6aedbd6d,
                                 0x3fb5,
                                 0x418a,
                                 {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
const GUID FrameDimensionPage = {0x7462dc86,
                                 0x6180,
                                 0x4c7e,
                                 {0x8e, 0x3f, 0xee, 0x73, 0x33, 0xa7, 0xa4, 0x83}};

namespace {

using gdiplus_internal::ImageFrame;
using image_decoding::DecodeFailureKind;

// kBroken leaves the switch and shares InvalidParameter with any kind that has no case of its own.
Status StatusOfFailure(DecodeFailureKind kind) {
  switch (kind) {
    case DecodeFailureKind::kUnknownFormat:
      return UnknownImageFormat;
    case DecodeFailureKind::kNoFile:
      return FileNotFound;
    case DecodeFailureKind::kUnreadableFile:
      return Win32Error;
    case DecodeFailureKind::kOutOfMemory:
      return OutOfMemory;
    case DecodeFailureKind::kBroken:
      break;
  }
  return InvalidParameter;
}

// Where the pixel at (x, y) of the turned picture comes from: turned clockwise by quarter turns,
// then mirrored left to right.
struct Turn {
  // Always 0 to 3 when made by TurnOf, which masks the value.
  int quarter_turns;
  bool mirrored;
};

// The low two bits of the type count the quarter turns and the next bit is the mirror: type 5
// gives 5 & 3 = 1 turn and 5 & 4 = 4, so mirrored.
Turn TurnOf(RotateFlipType type) {
  return {static_cast<int>(type) & 3, (static_cast<int>(type) & 4) != 0};
}

// Works backwards from the result, undoing the mirror first because it was applied last. For a 3
// by 2 frame turned once, (0, 0) comes from (0, 2 - 1 - 0) = (0, 1), the bottom left pixel. If it
// is also mirrored, x first becomes 2 - 1 - 0 = 1 and the source is (0, 0).
void SourceOf(const Turn& turn, int width, int height, int x, int y, int* source_x, int* source_y) {
  int turned_width = turn.quarter_turns % 2 ? height : width;
  if (turn.mirrored)
    x = turned_width - 1 - x;
  switch (turn.quarter_turns) {
    case 1:
      *source_x = y;
      *source_y = height - 1 - x;
      return;
    case 2:
      *source_x = width - 1 - x;
      *source_y = height - 1 - y;
      return;
    case 3:
      *source_x = width - 1 - y;
      *source_y = x;
      return;
    default:
      *source_x = x;
      *source_y = y;
  }
}

std::shared_ptr<ImageFrame> Turned(const ImageFrame& frame, const Turn& turn) {
  // An odd number of quarter turns swaps width and height.
  bool sideways = turn.quarter_turns % 2 != 0;
  std::shared_ptr<ImageFrame> turned = ImageFrame::Make(sideways ? frame.height() : frame.width(),
                                                        sideways ? frame.width() : frame.height());
  if (!turned)
    return nullptr;
  const uint8_t* from = frame.PixelsForReading();
  uint8_t* to = turned->PixelsForWriting();
  for (int y = 0; y < turned->height(); ++y) {
    for (int x = 0; x < turned->width(); ++x) {
      int source_x = 0;
      int source_y = 0;
      SourceOf(turn, frame.width(), frame.height(), x, y, &source_x, &source_y);
      // Pixels are four bytes and rows follow each other without padding. The cast to size_t comes
      // before the multiplication so that large frames do not overflow int.
      std::memcpy(to + (static_cast<size_t>(y) * turned->width() + x) * 4,
                  from + (static_cast<size_t>(source_y) * frame.width() + source_x) * 4, 4);
    }
  }
  turned->FinishWriting();
  return turned;
}

}  // namespace

Image::Image() = default;
Image::~Image() = default;

Image* Image::FromFile(const WCHAR* filename, BOOL use_embedded_color_management) {
  return Bitmap::FromFile(filename, use_embedded_color_management);
}

// The clone gets the frame pointers, not the pixels, unless a frame is being drawn into. The last
// status is not carried over. The caller owns the result.
Image* Image::Clone() const {
  if (!IsUsable()) {
    SetStatus(InvalidParameter);
    return nullptr;
  }
  auto* clone = new (std::nothrow) Bitmap;
  if (!clone) {
    SetStatus(OutOfMemory);
    return nullptr;
  }
  clone->pixel_format_ = pixel_format_;
  clone->palette_ = palette_;
  clone->palette_flags_ = palette_flags_;
  clone->frame_delays_ = frame_delays_;
  clone->active_frame_ = active_frame_;
  for (const std::shared_ptr<ImageFrame>& frame : frames_) {
    // A frame that a Graphics is drawing into would change under the clone.
    std::shared_ptr<ImageFrame> kept = frame->drawers > 0 ? frame->Copy() : frame;
    if (!kept) {
      // The clone is still a raw pointer here, so it must be deleted by hand, which also releases
      // the frames already shared with it.
      delete clone;
      SetStatus(OutOfMemory);
      return nullptr;
    }
    clone->frames_.push_back(std::move(kept));
  }
  return clone;
}

ImageType Image::GetType() const {
  return IsUsable() ? ImageTypeBitmap : ImageTypeUnknown;
}

UINT Image::GetWidth() const {
  if (!IsUsable()) {
    SetStatus(InvalidParameter);
    return 0;
  }
  return static_cast<UINT>(frames_[active_frame_]->width());
}

UINT Image::GetHeight() const {
  if (!IsUsable()) {
    SetStatus(InvalidParameter);
    return 0;
  }
  return static_cast<UINT>(frames_[active_frame_]->height());
}

PixelFormat Image::GetPixelFormat() const {
  if (!IsUsable())
    SetStatus(InvalidParameter);
  return pixel_format_;
}

INT Image::GetPaletteSize() const {
  if (!IsUsable()) {
    SetStatus(InvalidParameter);
    return 0;
  }
  // ColorPalette already contains one entry, so only the others are added: 256 colours need 255
  // extra entries, and an empty palette still needs the whole struct.
  size_t extra_entries = palette_.empty() ? 0 : palette_.size() - 1;
  return static_cast<INT>(sizeof(ColorPalette) + extra_entries * sizeof(ARGB));
}

Status Image::GetPalette(ColorPalette* palette, INT size) const {
  if (!IsUsable() || !palette || size < GetPaletteSize())
    return SetStatus(InvalidParameter);
  palette->Flags = palette_flags_;
  palette->Count = static_cast<UINT>(palette_.size());
  if (!palette_.empty())
    std::memcpy(palette->Entries, palette_.data(), palette_.size() * sizeof(ARGB));
  return Ok;
}

UINT Image::GetFrameDimensionsCount() const {
  if (!IsUsable()) {
    SetStatus(InvalidParameter);
    return 0;
  }
  return 1;
}

Status Image::GetFrameDimensionsList(GUID* dimension_ids, UINT count) const {
  if (!IsUsable() || !dimension_ids || count != 1)
    return SetStatus(InvalidParameter);
  dimension_ids[0] = frames_.size() > 1 ? FrameDimensionTime : FrameDimensionPage;
  return Ok;
}

UINT Image::GetFrameCount(const GUID* dimension_id) const {
  if (!IsUsable() || !IsOwnDimension(dimension_id)) {
    SetStatus(InvalidParameter);
    return 0;
  }
  return static_cast<UINT>(frames_.size());
}

Status Image::SelectActiveFrame(const GUID* dimension_id, UINT frame_index) {
  // The index check keeps active_frame_ inside frames_, which the size getters and ActiveFrame
  // rely on when they index without checking.
  if (!IsUsable() || !IsOwnDimension(dimension_id) || frame_index >= frames_.size())
    return SetStatus(InvalidParameter);
  active_frame_ = frame_index;
  return Ok;
}

UINT Image::GetPropertyItemSize(PROPID property_id) const {
  if (!IsUsable()) {
    SetStatus(InvalidParameter);
    return 0;
  }
  if (property_id != PropertyTagFrameDelay || DelayCount() == 0) {
    SetStatus(PropertyNotFound);
    return 0;
  }
  // The header and the delays share one buffer: three frames need sizeof(PropertyItem) plus 3 *
  // sizeof(UINT) bytes.
  return static_cast<UINT>(sizeof(PropertyItem) + DelayCount() * sizeof(UINT));
}

Status Image::GetPropertyItem(PROPID property_id, UINT size, PropertyItem* buffer) const {
  if (!IsUsable() || !buffer)
    return SetStatus(InvalidParameter);
  if (property_id != PropertyTagFrameDelay || DelayCount() == 0)
    return SetStatus(PropertyNotFound);
  if (size != GetPropertyItemSize(property_id))
    return SetStatus(InvalidParameter);
  // The value pointer leads into the caller's own buffer, so it is good only as long as that
  // buffer stays where it is.
  auto* value = reinterpret_cast<BYTE*>(buffer) + sizeof(PropertyItem);
  buffer->id = property_id;
  buffer->length = DelayCount() * sizeof(UINT);
  buffer->type = PropertyTagTypeLong;
  buffer->value = value;
  std::memcpy(value, frame_delays_.data(), buffer->length);
  return Ok;
}

Status Image::RotateFlip(RotateFlipType rotate_flip_type) {
  if (!IsUsable() || rotate_flip_type < RotateNoneFlipNone || rotate_flip_type > Rotate270FlipX)
    return SetStatus(InvalidParameter);
  Turn turn = TurnOf(rotate_flip_type);
  if (turn.quarter_turns == 0 && !turn.mirrored)
    return Ok;
  // The turned frames are gathered apart and replace frames_ only when all have succeeded, so
  // running out of memory leaves the image as it was.
  std::vector<std::shared_ptr<ImageFrame>> turned;
  for (const std::shared_ptr<ImageFrame>& frame : frames_) {
    turned.push_back(Turned(*frame, turn));
    if (!turned.back())
      return SetStatus(OutOfMemory);
  }
  frames_ = std::move(turned);
  return Ok;
}

Status Image::GetLastStatus() const {
  Status status = last_status_;
  last_status_ = Ok;
  return status;
}

std::shared_ptr<ImageFrame> Image::ActiveFrame() const {
  return IsUsable() ? frames_[active_frame_] : nullptr;
}

std::shared_ptr<ImageFrame> Image::WritableActiveFrame() {
  if (!IsUsable())
    return nullptr;
  // A reference, so that the assignment below replaces this image's entry. With a use count of 3
  // and one drawer, 3 - 1 = 2 holders remain and the frame is copied; with a count of 2 and one
  // drawer, only this image remains and it is written in place.
  std::shared_ptr<ImageFrame>& frame = frames_[active_frame_];
  // Holders besides this image and the Graphics drawing into it are clones or brushes.
  if (frame.use_count() - frame->drawers > 1) {
    std::shared_ptr<ImageFrame> copy = frame->Copy();
    if (!copy)
      return nullptr;
    frame = std::move(copy);
  }
  return frame;
}

// Ok does not wipe an earlier failure; only GetLastStatus does that.
Status Image::SetStatus(Status status) const {
  if (status != Ok)
    last_status_ = status;
  return status;
}

Status Image::Adopt(image_decoding::DecodeResult& decoded) {
  if (!decoded.ok())
    return SetStatus(StatusOfFailure(decoded.failure));
  const image_decoding::DecodedImage& image = decoded.image;
  // Compared as unsigned values, before CopyDecodedFrames casts the sides to int.
  if (image.width > static_cast<uint32_t>(ImageFrame::kMaxSide) ||
      image.height > static_cast<uint32_t>(ImageFrame::kMaxSide)) {
    return SetStatus(OutOfMemory);
  }
  // CopyDecodedFrames has already recorded its failure, so the status is returned as it is. Format
  // and palette are set only after it succeeds.
  Status copied = CopyDecodedFrames(decoded);
  if (copied != Ok)
    return copied;
  pixel_format_ = image.pixel_format;
  palette_.assign(image.palette.begin(), image.palette.end());
  palette_flags_ = image.palette_has_alpha ? PaletteFlagsHasAlpha : 0;
  // Delays are kept only for several frames, the same condition under which DelayCount is not
  // zero.
  if (frames_.size() > 1)
    frame_delays_.assign(image.frame_delays.begin(), image.frame_delays.end());
  return Ok;
}

// Consumes the decode: the pixel vectors are left empty as their frames are copied.
Status Image::CopyDecodedFrames(image_decoding::DecodeResult& decoded) {
  image_decoding::DecodedImage& image = decoded.image;
  for (std::vector<uint8_t>& pixels : image.frames) {
    std::shared_ptr<ImageFrame> frame =
        ImageFrame::Make(static_cast<int>(image.width), static_cast<int>(image.height));
    // The size must match exactly, since the memcpy below trusts it for both the source and the
    // destination.
    if (!frame || pixels.size() != frame->RowBytes() * frame->height()) {
      // Dropping the frames copied so far leaves the image unusable rather than partly filled.
      frames_.clear();
      return SetStatus(OutOfMemory);
    }
    std::memcpy(frame->PixelsForWriting(), pixels.data(), pixels.size());
    frame->FinishWriting();
    // Each decoded frame goes as soon as it is copied, so two copies of a frame exist at most.
    std::vector<uint8_t>().swap(pixels);
    frames_.push_back(std::move(frame));
  }
  return Ok;
}

Status Image::MakeBlank(INT width, INT height, PixelFormat pixel_format) {
  if (width <= 0 || height <= 0)
    return SetStatus(InvalidParameter);
  std::shared_ptr<ImageFrame> frame = ImageFrame::Make(width, height);
  if (!frame)
    return SetStatus(OutOfMemory);
  AdoptFrame(std::move(frame), pixel_format);
  return Ok;
}

// Replaces whatever frames there were with this single one.
void Image::AdoptFrame(std::shared_ptr<ImageFrame> frame, PixelFormat pixel_format) {
  frames_.assign(1, std::move(frame));
  pixel_format_ = pixel_format;
}

// Both ids are accepted whatever the number of frames, and a null pointer is refused.
bool Image::IsOwnDimension(const GUID* dimension_id) const {
  return dimension_id &&
         (*dimension_id == FrameDimensionTime || *dimension_id == FrameDimensionPage);
}

}  // namespace Gdiplus
