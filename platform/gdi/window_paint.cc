// Painting into windows: the paint cycle, layered windows' pixels and window regions.

#include <cstring>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/window_dc.h"
#include "platform/gdi/window_paint_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_state_access.h"

using gdi::BitmapObject;
using gdi::DeviceContext;

namespace {

bool IsEmpty(const RECT& rect) {
  return rect.right <= rect.left || rect.bottom <= rect.top;
}

// The source area of UpdateLayeredWindow in the source bitmap; false when it leaves the bitmap.
bool SourceArea(const DeviceContext& source, const POINT* position, SIZE size, RECT* area) {
  BitmapObject* bitmap = source.PixelBitmap();
  if (!bitmap)
    return false;
  // The position is in logical coordinates; taking off the window origin gives bitmap pixels, so
  // position 10 with origin 4 reads from 6. The 64-bit type keeps the sums from overflowing.
  int64_t left = int64_t{position ? position->x : 0} - source.state.window_origin.x;
  int64_t top = int64_t{position ? position->y : 0} - source.state.window_origin.y;
  // The area is not clipped but refused as a whole when it sticks out. The size must already be
  // known to be positive, as a negative one could pass this test.
  if (left < 0 || top < 0 || left + size.cx > bitmap->width() || top + size.cy > bitmap->height())
    return false;
  *area = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + size.cx),
               static_cast<LONG>(top + size.cy)};
  return true;
}

void CopyLayer(const BitmapObject& bitmap, const RECT& area, WindowState& state) {
  // Drawing that Cairo still holds back must reach the buffer before it is read.
  bitmap.PrepareDirectAccess();
  std::lock_guard<std::mutex> hold(state.lock);
  int width = area.right - area.left;
  int height = area.bottom - area.top;
  // The buffer and its two dimensions change under one hold of the lock, so no other holder sees a
  // size that does not fit the pixels.
  state.pixels.assign(static_cast<size_t>(width) * height, 0);
  state.pixel_width = width;
  state.pixel_height = height;
  for (int y = 0; y < height; ++y) {
    std::memcpy(&state.pixels[static_cast<size_t>(y) * width],
                bitmap.Row(area.top + y) + int64_t{area.left} * 4, static_cast<size_t>(width) * 4);
  }
}

// Opaque requests may come without a blend function; an accepted alpha request has one, which
// UpdateLayeredWindow relies on when it reads it.
bool ValidLayerRequest(HDC destination, const BLENDFUNCTION* blend, DWORD flags) {
  if (destination)
    return false;
  if (flags == ULW_OPAQUE)
    return true;
  return flags == ULW_ALPHA && blend && blend->BlendOp == AC_SRC_OVER;
}

}  // namespace

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state || !paint)
    return nullptr;
  *paint = PAINTSTRUCT{};
  // The update area and the erase flag are taken before ValidateRect clears the pending paint.
  // Validating before WM_ERASEBKGND is sent also lets an invalidation made by its handler count
  // towards the next paint.
  paint->rcPaint = state->update;
  bool erase = state->erase_pending;
  ValidateRect(window, nullptr);
  paint->hdc = gdi::MakeWindowDc(window, &paint->rcPaint);
  // A nonzero answer means the handler erased the background. Otherwise, or without a DC to erase
  // on, fErase leaves the erasing to the painter.
  if (erase && paint->hdc)
    erase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0;
  paint->fErase = erase ? TRUE : FALSE;
  return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (!paint)
    return FALSE;
  return ReleaseDC(window, paint->hdc) == 1 ? TRUE : FALSE;
}

BOOL UpdateLayeredWindow(HWND window,
                         HDC destination,
                         POINT* position,
                         SIZE* size,
                         HDC source,
                         POINT* source_position,
                         DWORD,
                         BLENDFUNCTION* blend,
                         DWORD flags) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  auto source_dc = gdi::Find<DeviceContext>(source);
  if (!state || !source_dc || !ValidLayerRequest(destination, blend, flags))
    return FALSE;
  // Without a size the layer keeps the current client size.
  SIZE layer = size ? *size : ClientSizeOf(*state);
  RECT area;
  // The signs are checked before the product and before SourceArea, which needs a positive size.
  // Up to here nothing has been changed, so a refused request leaves the window as it was.
  if (layer.cx <= 0 || layer.cy <= 0 || int64_t{layer.cx} * layer.cy > kMaxWindowPixels ||
      !SourceArea(*source_dc, source_position, layer, &area))
    return FALSE;
  RECT rect = state->rect;
  POINT place = position ? *position : POINT{rect.left, rect.top};
  // A request that only brings new pixels skips the placing.
  if (place.x != rect.left || place.y != rect.top || layer.cx != rect.right - rect.left ||
      layer.cy != rect.bottom - rect.top) {
    PlaceWindowUnclamped(window, place.x, place.y, layer.cx, layer.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // The window may be gone after being placed; the state pointer would not show it, since it
    // stays non-null.
    if (!IsWindow(window))
      return FALSE;
  }
  // The pixels follow the placing, so they are set to the layer's size last.
  CopyLayer(*source_dc->PixelBitmap(), area, *state);
  {
    std::lock_guard<std::mutex> hold(state->lock);
    // Opaque layers get full constant alpha and ignore the alpha in their pixels; blend, which may
    // be null then, is not read.
    bool alpha = flags == ULW_ALPHA;
    state->constant_alpha = alpha ? blend->SourceConstantAlpha : 255;
    state->per_pixel_alpha = alpha && (blend->AlphaFormat & AC_SRC_ALPHA);
  }
  PresentWindow(*state, RECT{0, 0, layer.cx, layer.cy});
  return TRUE;
}

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  auto object = gdi::Find<gdi::RegionObject>(region);
  // A null region is valid and removes the current one; a handle that is not a live region fails.
  if (!state || (region && !object))
    return 0;
  {
    std::lock_guard<std::mutex> hold(state->lock);
    // The flag tells an empty region, which has no rectangles either, from having no region at
    // all.
    state->has_region = object != nullptr;
    state->region = object ? object->region.rects() : std::vector<RECT>();
  }
  // The window owns the region now.
  if (object) {
    // This reference would otherwise keep the object's use count raised while DeleteObject runs.
    // The rectangles have been copied, so the object is no longer needed.
    object.reset();
    DeleteObject(region);
  }
  SIZE client = ClientSizeOf(*state);
  // A client area without any pixels has nothing to present, but the region is set all the same.
  if (redraw && !IsEmpty(RECT{0, 0, client.cx, client.cy}))
    PresentWindow(*state, RECT{0, 0, client.cx, client.cy});
  return 1;
}
