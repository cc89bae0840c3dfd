// BitBlt, StretchBlt and AlphaBlend over 32-bit DIB sections, in exact integer arithmetic.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_api.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/window_dc.h"

using gdi::BitmapObject;
using gdi::DeviceContext;
using gdi::Region;

namespace {

// A rectangle in device coordinates, wide enough for any logical rectangle less any origin.
struct DeviceRect {
  int64_t left;
  int64_t top;
  int64_t right;
  int64_t bottom;

  int64_t width() const { return right - left; }
  int64_t height() const { return bottom - top; }
};

DeviceRect ToDevice(const DeviceContext& context, int x, int y, int width, int height) {
  int64_t left = int64_t{x} - context.state.window_origin.x;
  int64_t top = int64_t{y} - context.state.window_origin.y;
  return DeviceRect{left, top, left + width, top + height};
}

bool LiesInside(const DeviceRect& rect, const BitmapObject& bitmap) {
  return rect.left >= 0 && rect.top >= 0 && rect.right <= bitmap.width() &&
         rect.bottom <= bitmap.height();
}

bool Overlap(const DeviceRect& a, const DeviceRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The parts of a destination rectangle that the destination's clip lets through.
std::vector<RECT> VisiblePieces(const DeviceContext& context, const DeviceRect& rect) {
  Region wanted = Region::FromRect(rect.left, rect.top, rect.right, rect.bottom);
  return context.DrawableRegion().Intersect(wanted).rects();
}

// Source pixels of an area, read in place or, when they share the destination's buffer, from a
// copy taken before the first write.
class SourcePixels {
 public:
  SourcePixels(const BitmapObject& bitmap, const DeviceRect& area, bool copy_aside)
      : bitmap_(bitmap), area_(area) {
    bitmap.PrepareDirectAccess();
    if (!copy_aside)
      return;
    copy_.resize(static_cast<size_t>(area.width() * area.height() * 4));
    for (int64_t y = area.top; y < area.bottom; ++y) {
      std::memcpy(&copy_[static_cast<size_t>((y - area.top) * area.width() * 4)],
                  bitmap.Row(y) + area.left * 4, static_cast<size_t>(area.width() * 4));
    }
  }

  // (x, y) in the source bitmap's device coordinates, inside the area.
  const uint8_t* At(int64_t x, int64_t y) const {
    if (copy_.empty())
      return bitmap_.Row(y) + x * 4;
    return &copy_[static_cast<size_t>(((y - area_.top) * area_.width() + x - area_.left) * 4)];
  }

 private:
  const BitmapObject& bitmap_;
  DeviceRect area_;
  std::vector<uint8_t> copy_;
};

// The source pixel under the centre of destination pixel `index` of `dest_extent` pixels that
// show `source_extent` source pixels.
int64_t NearestSource(int64_t index, int64_t dest_extent, int64_t source_extent) {
  return (2 * index + 1) * source_extent / (2 * dest_extent);
}

// The source pixels under one destination pixel and how much of each, in 1/dest_extent of a
// source pixel, so that the weights of one destination pixel add up to source_extent.
struct Coverage {
  int64_t first;
  std::vector<int64_t> weights;
};

Coverage CoverageOf(int64_t index, int64_t dest_extent, int64_t source_extent) {
  int64_t begin = index * source_extent;
  int64_t end = begin + source_extent;
  Coverage coverage{begin / dest_extent, {}};
  for (int64_t pixel = coverage.first; pixel * dest_extent < end; ++pixel) {
    coverage.weights.push_back(std::min(end, (pixel + 1) * dest_extent) -
                               std::max(begin, pixel * dest_extent));
  }
  return coverage;
}

// The destination and source rectangles of a blit, in device coordinates.
struct BlitRects {
  const DeviceRect& dest;
  const DeviceRect& source;
};

void CopyPiece(const RECT& piece,
               const BlitRects& rects,
               const SourcePixels& from,
               const BitmapObject& to) {
  int64_t shift_x = rects.source.left - rects.dest.left;
  int64_t shift_y = rects.source.top - rects.dest.top;
  for (int64_t y = piece.top; y < piece.bottom; ++y) {
    std::memmove(to.Row(y) + int64_t{piece.left} * 4, from.At(piece.left + shift_x, y + shift_y),
                 static_cast<size_t>(piece.right - piece.left) * 4);
  }
}

void SamplePiece(const RECT& piece,
                 const BlitRects& rects,
                 const SourcePixels& from,
                 const BitmapObject& to) {
  for (int64_t y = piece.top; y < piece.bottom; ++y) {
    int64_t source_y = rects.source.top + NearestSource(y - rects.dest.top, rects.dest.height(),
                                                        rects.source.height());
    uint8_t* out = to.Row(y) + int64_t{piece.left} * 4;
    for (int64_t x = piece.left; x < piece.right; ++x, out += 4) {
      int64_t source_x = rects.source.left + NearestSource(x - rects.dest.left, rects.dest.width(),
                                                           rects.source.width());
      std::memcpy(out, from.At(source_x, source_y), 4);
    }
  }
}

// Each destination pixel is the mean of the source area under it, rounded to the nearest value.
void AveragePiece(const RECT& piece,
                  const BlitRects& rects,
                  const SourcePixels& from,
                  const BitmapObject& to) {
  std::vector<Coverage> columns;
  for (int64_t x = piece.left; x < piece.right; ++x)
    columns.push_back(CoverageOf(x - rects.dest.left, rects.dest.width(), rects.source.width()));
  uint64_t total = static_cast<uint64_t>(rects.source.width() * rects.source.height());
  for (int64_t y = piece.top; y < piece.bottom; ++y) {
    Coverage row = CoverageOf(y - rects.dest.top, rects.dest.height(), rects.source.height());
    uint8_t* out = to.Row(y) + int64_t{piece.left} * 4;
    for (const Coverage& column : columns) {
      uint64_t sums[4] = {};
      for (size_t j = 0; j < row.weights.size(); ++j) {
        int64_t source_y = rects.source.top + row.first + static_cast<int64_t>(j);
        for (size_t i = 0; i < column.weights.size(); ++i) {
          int64_t source_x = rects.source.left + column.first + static_cast<int64_t>(i);
          const uint8_t* pixel = from.At(source_x, source_y);
          uint64_t weight = static_cast<uint64_t>(row.weights[j] * column.weights[i]);
          for (int channel = 0; channel < 4; ++channel)
            sums[channel] += pixel[channel] * weight;
        }
      }
      for (int channel = 0; channel < 4; ++channel)
        out[channel] = static_cast<uint8_t>((sums[channel] + total / 2) / total);
      out += 4;
    }
  }
}

// value / 255 rounded to the nearest integer, for value in [0, 255 * 255]; the quotient never
// falls on a half.
uint32_t DivideBy255(uint32_t value) {
  return (value + 128 + ((value + 128) >> 8)) >> 8;
}

// GDI's source-over for a premultiplied source with constant alpha ca:
//   dest = src * ca / 255 + dest * (255 - srcA * ca / 255) / 255
// with each of the three divisions rounded to the nearest integer. Without per-pixel alpha srcA
// counts as 255. A source that is not truly premultiplied is held to 255.
void BlendPixel(const uint8_t* source, uint8_t* dest, uint32_t constant_alpha, bool source_alpha) {
  uint32_t alpha = source_alpha ? source[3] : 255;
  uint32_t kept = 255 - DivideBy255(alpha * constant_alpha);
  for (int channel = 0; channel < 4; ++channel) {
    uint32_t value =
        DivideBy255(source[channel] * constant_alpha) + DivideBy255(dest[channel] * kept);
    dest[channel] = static_cast<uint8_t>(std::min<uint32_t>(value, 255));
  }
}

void BlendPiece(const RECT& piece,
                const BlitRects& rects,
                const SourcePixels& from,
                const BitmapObject& to,
                const BLENDFUNCTION& blend) {
  bool source_alpha = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  for (int64_t y = piece.top; y < piece.bottom; ++y) {
    int64_t source_y = rects.source.top + NearestSource(y - rects.dest.top, rects.dest.height(),
                                                        rects.source.height());
    uint8_t* out = to.Row(y) + int64_t{piece.left} * 4;
    for (int64_t x = piece.left; x < piece.right; ++x, out += 4) {
      int64_t source_x = rects.source.left + NearestSource(x - rects.dest.left, rects.dest.width(),
                                                           rects.source.width());
      BlendPixel(from.At(source_x, source_y), out, blend.SourceConstantAlpha, source_alpha);
    }
  }
}

// The two DCs of a blit, found and checked.
struct BlitEnds {
  std::shared_ptr<DeviceContext> dest;
  std::shared_ptr<DeviceContext> source;
  BitmapObject* from = nullptr;
  // Null when the destination has no pixels to draw on.
  BitmapObject* to = nullptr;
};

bool FindEnds(HDC dest, HDC source, BlitEnds* ends) {
  ends->dest = gdi::Find<DeviceContext>(dest);
  ends->source = gdi::Find<DeviceContext>(source);
  if (!ends->dest || !ends->source)
    return false;
  ends->from = ends->source->PixelBitmap();
  ends->to = ends->dest->PixelBitmap();
  return ends->from != nullptr;
}

RECT BoundsOf(const std::vector<RECT>& pieces) {
  RECT bounds = pieces.front();
  for (const RECT& piece : pieces) {
    bounds.left = std::min(bounds.left, piece.left);
    bounds.top = std::min(bounds.top, piece.top);
    bounds.right = std::max(bounds.right, piece.right);
    bounds.bottom = std::max(bounds.bottom, piece.bottom);
  }
  return bounds;
}

// Runs `draw` over each visible piece of the destination, reading the source area.
template <typename Draw>
void DrawPieces(const BlitEnds& ends, const DeviceRect& dest, const DeviceRect& source, Draw draw) {
  std::vector<RECT> pieces = VisiblePieces(*ends.dest, dest);
  if (pieces.empty())
    return;
  SourcePixels from(*ends.from, source, ends.from == ends.to);
  ends.to->PrepareDirectAccess();
  BlitRects rects{dest, source};
  for (const RECT& piece : pieces)
    draw(piece, rects, from, *ends.to);
  ends.to->FinishDirectWrite();
  if (ends.dest->window)
    gdi::PublishWindowDrawing(*ends.dest, BoundsOf(pieces));
}

// Cuts the source to its bitmap and the destination with it, pixel for pixel.
bool CutToSource(const BitmapObject& from, DeviceRect* dest, DeviceRect* source) {
  int64_t cut_left = std::max<int64_t>(0, -source->left);
  int64_t cut_top = std::max<int64_t>(0, -source->top);
  int64_t cut_right = std::max<int64_t>(0, source->right - from.width());
  int64_t cut_bottom = std::max<int64_t>(0, source->bottom - from.height());
  *source = {source->left + cut_left, source->top + cut_top, source->right - cut_right,
             source->bottom - cut_bottom};
  *dest = {dest->left + cut_left, dest->top + cut_top, dest->right - cut_right,
           dest->bottom - cut_bottom};
  return source->left < source->right && source->top < source->bottom;
}

}  // namespace

BOOL BitBlt(HDC dest,
            int x,
            int y,
            int width,
            int height,
            HDC source,
            int source_x,
            int source_y,
            DWORD raster_operation) {
  BlitEnds ends;
  if (!FindEnds(dest, source, &ends) || raster_operation != SRCCOPY || width < 0 || height < 0)
    return FALSE;
  if (!ends.to || width == 0 || height == 0)
    return TRUE;
  DeviceRect dest_rect = ToDevice(*ends.dest, x, y, width, height);
  DeviceRect source_rect = ToDevice(*ends.source, source_x, source_y, width, height);
  if (!CutToSource(*ends.from, &dest_rect, &source_rect))
    return TRUE;
  DrawPieces(ends, dest_rect, source_rect, CopyPiece);
  return TRUE;
}

BOOL StretchBlt(HDC dest,
                int x,
                int y,
                int width,
                int height,
                HDC source,
                int source_x,
                int source_y,
                int source_width,
                int source_height,
                DWORD raster_operation) {
  BlitEnds ends;
  if (!FindEnds(dest, source, &ends) || raster_operation != SRCCOPY || width < 0 || height < 0 ||
      source_width < 0 || source_height < 0) {
    return FALSE;
  }
  DeviceRect source_rect = ToDevice(*ends.source, source_x, source_y, source_width, source_height);
  if (!LiesInside(source_rect, *ends.from))
    return FALSE;
  if (!ends.to || width == 0 || height == 0 || source_width == 0 || source_height == 0)
    return TRUE;
  DeviceRect dest_rect = ToDevice(*ends.dest, x, y, width, height);
  if (width == source_width && height == source_height)
    DrawPieces(ends, dest_rect, source_rect, CopyPiece);
  else if (ends.dest->state.stretch_mode == HALFTONE)
    DrawPieces(ends, dest_rect, source_rect, AveragePiece);
  else
    DrawPieces(ends, dest_rect, source_rect, SamplePiece);
  return TRUE;
}

BOOL AlphaBlend(HDC dest,
                int x,
                int y,
                int width,
                int height,
                HDC source,
                int source_x,
                int source_y,
                int source_width,
                int source_height,
                BLENDFUNCTION blend) {
  BlitEnds ends;
  if (!FindEnds(dest, source, &ends) || blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0 ||
      (blend.AlphaFormat & ~AC_SRC_ALPHA) != 0 || width < 0 || height < 0 || source_width < 0 ||
      source_height < 0) {
    return FALSE;
  }
  DeviceRect source_rect = ToDevice(*ends.source, source_x, source_y, source_width, source_height);
  DeviceRect dest_rect = ToDevice(*ends.dest, x, y, width, height);
  if (!LiesInside(source_rect, *ends.from) ||
      (ends.from == ends.to && Overlap(source_rect, dest_rect))) {
    return FALSE;
  }
  if (!ends.to || width == 0 || height == 0 || source_width == 0 || source_height == 0)
    return TRUE;
  DrawPieces(ends, dest_rect, source_rect,
             [&blend](const RECT& piece, const BlitRects& rects, const SourcePixels& from,
                      const BitmapObject& to) { BlendPiece(piece, rects, from, to, blend); });
  return TRUE;
}
