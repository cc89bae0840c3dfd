// Regions and the DC's clip.

#include <utility>

#include "platform/gdi/gdi_api.h"
#include "platform/gdi/gdi_objects.h"

using gdi::DeviceContext;
using gdi::Region;
using gdi::RegionObject;

namespace {

HRGN AddRegion(Region region) {
  auto object = std::make_shared<RegionObject>(std::move(region));
  return static_cast<HRGN>(gdi::ObjectTable::Instance().Add(std::move(object)));
}

// No clip lets everything through.
int ClipType(const DeviceContext& context) {
  return context.state.clip ? context.state.clip->Type() : SIMPLEREGION;
}

// With no clip set, the region becomes the clip as it stands. Where the old clip and the region
// share nothing, the clip ends up empty, which is not the same as none: an empty clip lets nothing
// through.
int IntersectClip(DeviceContext& context, const Region& region) {
  context.state.clip = context.state.clip ? context.state.clip->Intersect(region) : region;
  return ClipType(context);
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return AddRegion(Region::FromRect(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect)
    return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  std::optional<Region> region = Region::RoundRect(left, top, right, bottom, width, height);
  if (!region)
    return nullptr;
  return AddRegion(std::move(*region));
}

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  auto context = gdi::Find<DeviceContext>(dc);
  if (!context || (mode != RGN_AND && mode != RGN_COPY))
    return ERROR;
  // Handled before the lookup, because a null handle finds no region and would end in ERROR, as it
  // does with RGN_AND.
  if (!region && mode == RGN_COPY) {
    context->state.clip.reset();
    return SIMPLEREGION;
  }
  auto object = gdi::Find<RegionObject>(region);
  if (!object)
    return ERROR;
  if (mode == RGN_AND)
    return IntersectClip(*context, object->region);
  // The DC gets its own copy, so deleting the region's handle afterwards does not change the clip.
  context->state.clip = object->region;
  return ClipType(*context);
}

int SelectClipRgn(HDC dc, HRGN region) {
  return ExtSelectClipRgn(dc, region, RGN_COPY);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  auto context = gdi::Find<DeviceContext>(dc);
  if (!context)
    return ERROR;
  // Clips are kept in device coordinates, so the origin comes off first: with an origin of x = 10,
  // a logical left of 15 is stored as 5. The subtraction is done in 64 bits because it can leave
  // the range of int. Moving the origin later does not move the clip.
  POINT origin = context->state.window_origin;
  return IntersectClip(*context,
                       Region::FromRect(int64_t{left} - origin.x, int64_t{top} - origin.y,
                                        int64_t{right} - origin.x, int64_t{bottom} - origin.y));
}

int GetClipBox(HDC dc, RECT* box) {
  auto context = gdi::Find<DeviceContext>(dc);
  if (!context || !box)
    return ERROR;
  Region drawable = context->DrawableRegion();
  RECT bounds = drawable.Bounds();
  // Adds back the origin that IntersectClipRect takes off, so a device left of 5 with an origin of
  // 10 is reported as 15. The bounds of an empty region are passed on unshifted.
  if (!drawable.IsEmpty()) {
    POINT origin = context->state.window_origin;
    bounds = RECT{bounds.left + origin.x, bounds.top + origin.y, bounds.right + origin.x,
                  bounds.bottom + origin.y};
  }
  *box = bounds;
  return drawable.Type();
}
