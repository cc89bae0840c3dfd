/*
 * Finds a window's state by handle through the window table and readies its pixels for showing.
 * FitPixelsToClient sizes the buffer, PresentablePixels masks a copy by the window region, and
 * PresentWindow counts the presentation and calls the back end. The lookups answer shared
 * pointers, so a state stays valid while held, even after its window has left the table.
 */
#include "platform/win32/window_state_access.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/child_windows.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/window_table.h"

namespace {

bool InRegion(const std::vector<RECT>& region, LONG x, LONG y) {
  for (const RECT& rect : region) {
    // Right and bottom edges are outside, so spans ending and starting at x = 10 share no pixel.
    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
      return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<WindowState> OwnWindowState(HWND window) {
  std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window);
  if (!entry || !entry->state) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (entry->thread_id != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return entry->state;
}

std::shared_ptr<WindowState> FindWindowState(HWND window) {
  std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window);
  return entry ? entry->state : nullptr;
}

SIZE ClientSizeOf(const WindowState& state) {
  return SIZE{std::max<LONG>(0, state.rect.right - state.rect.left),
              std::max<LONG>(0, state.rect.bottom - state.rect.top)};
}

bool FitPixelsToClient(WindowState& state) {
  SIZE size = ClientSizeOf(state);
  // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32. The limit is inclusive, so 8192
  // by 8192 just fits.
  int64_t count = int64_t{size.cx} * size.cy;
  if (count <= 0 || count > kMaxWindowPixels) {
    state.pixels.clear();
    state.pixel_width = state.pixel_height = 0;
    return false;
  }
  if (size.cx == state.pixel_width && size.cy == state.pixel_height)
    return true;
  std::vector<uint32_t> pixels(static_cast<size_t>(count), 0);
  int kept_width = std::min<int>(size.cx, state.pixel_width);
  int kept_height = std::min<int>(size.cy, state.pixel_height);
  // Copied row by row because the row length changes: growing from 4 to 6 pixels wide moves row 1
  // from index 4 to index 6.
  for (int y = 0; y < kept_height; ++y) {
    std::memcpy(&pixels[static_cast<size_t>(y) * size.cx],
                &state.pixels[static_cast<size_t>(y) * state.pixel_width],
                static_cast<size_t>(kept_width) * 4);
  }
  state.pixels.swap(pixels);
  state.pixel_width = size.cx;
  state.pixel_height = size.cy;
  return true;
}

std::vector<uint32_t> PresentablePixels(const WindowState& state) {
  // Masking a copy leaves the window's own pixels whole for a later, larger region.
  std::vector<uint32_t> pixels = state.pixels;
  if (!state.has_region)
    return pixels;
  for (int y = 0; y < state.pixel_height; ++y) {
    for (int x = 0; x < state.pixel_width; ++x) {
      if (!InRegion(state.region, x, y))
        pixels[static_cast<size_t>(y) * state.pixel_width + x] = 0;
    }
  }
  return pixels;
}

void PresentWindow(WindowState& state, const RECT& dirty) {
  OverlayChildWindows(state);
  {
    std::lock_guard<std::mutex> hold(state.lock);
    ++state.presented;
  }
  // Called with the lock released, so the back end can take it for PresentablePixels; a std::mutex
  // cannot be locked twice by one thread.
  if (state.back_end)
    state.back_end->Present(state, dirty);
}
