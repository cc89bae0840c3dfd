/*
 * Narrows a DC's clip region and undoes it through the DC's own stack of saved states. Clips can
 * nest, and each successful create needs one ClearClip, in reverse order.
 */
#include "ui/render/gdi_clip.h"

namespace ui {

namespace {

// Regions are in device coordinates; the rectangle is logical.
RECT ToDevice(HDC dc, const RECT& rect) {
  // With the window origin at x = 10, a logical left of 30 becomes device 20.
  POINT origin{};
  GetWindowOrgEx(dc, &origin);
  return {rect.left - origin.x, rect.top - origin.y, rect.right - origin.x, rect.bottom - origin.y};
}

void IntersectWithRegion(HDC dc, HRGN region) {
  SaveDC(dc);
  // The DC takes a copy of the region, so the handle can be deleted straight after.
  ExtSelectClipRgn(dc, region, RGN_AND);
  if (region)
    DeleteObject(region);
}

}  // namespace

void GdiClip::CreateClip(HDC dc, const RECT& rect) {
  if (!dc)
    return;
  RECT device = ToDevice(dc, rect);
  IntersectWithRegion(dc, CreateRectRgnIndirect(&device));
}

void GdiClip::CreateRoundClip(HDC dc, const RECT& rect, int width, int height) {
  if (!dc)
    return;
  RECT device = ToDevice(dc, rect);
  IntersectWithRegion(dc, CreateRoundRectRgn(device.left, device.top, device.right + 1,
                                             device.bottom + 1, width, height));
}

void GdiClip::ClearClip(HDC dc) {
  if (!dc)
    return;
  RestoreDC(dc, -1);
}

}  // namespace ui
