/*
 * Makes DCs for windows and carries drawing back into the windows' pixels. MakeWindowDc gives the
 * DC a private copy of the pixels, PublishWindowDrawing copies a rectangle back and presents it,
 * and FinishWindowDc does the same for drawing still pending. The pixels are read and written
 * under the state's lock, which is let go before presenting.
 */
#include "platform/gdi/window_dc.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/window_state_access.h"

namespace gdi {

namespace {

std::shared_ptr<BitmapObject> CopyOfPixels(WindowState& state) {
  std::lock_guard<std::mutex> hold(state.lock);
  if (!FitPixelsToClient(state))
    return nullptr;
  // Top-down rows match the layout of the window's pixels, so a single memcpy can move the whole
  // image.
  auto bitmap = BitmapObject::MakeDib(state.pixel_width, state.pixel_height, false);
  if (!bitmap)
    return nullptr;
  bitmap->PrepareDirectAccess();
  std::memcpy(bitmap->bits(), state.pixels.data(), state.pixels.size() * 4);
  bitmap->FinishDirectWrite();
  return bitmap;
}

// Copies what the bitmap and the pixels share of `rect`; false when nothing.
bool CopyBack(const BitmapObject& bitmap, WindowState& state, RECT* rect) {
  std::lock_guard<std::mutex> hold(state.lock);
  if (!FitPixelsToClient(state))
    return false;
  rect->left = std::max<LONG>(rect->left, 0);
  rect->top = std::max<LONG>(rect->top, 0);
  // The window may have changed size since the bitmap was made: with a bitmap 100 wide and a
  // window now 80, the copy stops at 80. The caller presents the rectangle as cut here.
  rect->right = std::min<LONG>({rect->right, bitmap.width(), state.pixel_width});
  rect->bottom = std::min<LONG>({rect->bottom, bitmap.height(), state.pixel_height});
  if (rect->right <= rect->left || rect->bottom <= rect->top)
    return false;
  bitmap.PrepareDirectAccess();
  for (LONG y = rect->top; y < rect->bottom; ++y) {
    // Each side has its own row length, hence a copy per row.
    std::memcpy(&state.pixels[static_cast<size_t>(y) * state.pixel_width + rect->left],
                bitmap.Row(y) + int64_t{rect->left} * 4,
                static_cast<size_t>(rect->right - rect->left) * 4);
  }
  return true;
}

}  // namespace

HDC MakeWindowDc(HWND window, const RECT* clip) {
  if (!IsWindow(window))
    return nullptr;
  auto context = std::make_shared<DeviceContext>(DeviceContext::Type::kDisplay, window);
  context->state.font = StockGuiFont();
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (state)
    context->bitmap = CopyOfPixels(*state);
  // An empty rectangle still sets a clip, one that lets nothing through, whereas no clip means the
  // whole surface.
  if (clip)
    context->state.clip = Region::FromRect(clip->left, clip->top, clip->right, clip->bottom);
  return static_cast<HDC>(ObjectTable::Instance().Add(std::move(context)));
}

void PublishWindowDrawing(DeviceContext& context, const RECT& device_rect) {
  BitmapObject* bitmap = context.PixelBitmap();
  std::shared_ptr<WindowState> state = OwnWindowState(context.window);
  if (!bitmap || !state)
    return;
  RECT rect = device_rect;
  if (CopyBack(*bitmap, *state, &rect))
    PresentWindow(*state, rect);
}

void FinishWindowDc(DeviceContext& context) {
  if (!context.unpublished_drawing)
    return;
  context.unpublished_drawing = false;
  // An empty region has all-zero bounds, which CopyBack turns down, so nothing is presented.
  PublishWindowDrawing(context, context.DrawableRegion().Bounds());
}

}  // namespace gdi
