#include <cstring>

#include "browser/browser_handler.h"
#include "platform/win32/window_geometry_api.h"

namespace tov_comp {

bool BrowserHandler::GetRootScreenRect(CefRefPtr<CefBrowser>, CefRect& rect) {
  HWND root;
  {
    std::lock_guard<std::mutex> guard(lock_);
    root = hwnd_;
  }
  while (root && GetParent(root))
    root = GetParent(root);
  RECT window_rect;
  if (!root || !GetWindowRect(root, &window_rect))
    return false;
  rect = CefRect(window_rect.left, window_rect.top, window_rect.right - window_rect.left,
                 window_rect.bottom - window_rect.top);
  return true;
}

bool BrowserHandler::GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) {
  HWND host;
  bool has_delegate;
  RECT view;
  {
    std::lock_guard<std::mutex> guard(lock_);
    host = hwnd_;
    has_delegate = handle_delegate_ != nullptr;
    view = rect_cef_control_;
  }
  if (has_delegate) {
    rect = CefRect(0, 0, view.right - view.left, view.bottom - view.top);
    return true;
  }
  RECT client;
  if (!host || !GetClientRect(host, &client))
    return false;
  rect = CefRect(0, 0, client.right - client.left, client.bottom - client.top);
  return true;
}

bool BrowserHandler::GetScreenPoint(CefRefPtr<CefBrowser>,
                                    int view_x,
                                    int view_y,
                                    int& screen_x,
                                    int& screen_y) {
  HWND host;
  {
    std::lock_guard<std::mutex> guard(lock_);
    host = hwnd_;
  }
  if (!IsWindow(host))
    return false;
  POINT point{view_x, view_y};
  ClientToScreen(host, &point);
  screen_x = point.x;
  screen_y = point.y;
  return true;
}

void BrowserHandler::OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) {
  PostToDelegate(
      [browser, show](HandlerDelegate* delegate) { delegate->OnPopupShow(browser, show); });
}

void BrowserHandler::OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) {
  PostToDelegate(
      [browser, rect](HandlerDelegate* delegate) { delegate->OnPopupSize(browser, rect); });
}

// One copy per frame into its element's buffer that only grows; the UI thread reads it under the
// same lock, so a frame is never rewritten while it is being painted. A frame posted before a
// newer one of its element paints the newer one, whose size is kept with it.
void BrowserHandler::OnPaint(CefRefPtr<CefBrowser> browser,
                             cef_paint_element_type_t type,
                             const RectList& dirty_rects,
                             const void* buffer,
                             int width,
                             int height) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!handle_delegate_)
      return;
  }
  if (!buffer || width <= 0 || height <= 0 || (type != PET_VIEW && type != PET_POPUP))
    return;
  size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  {
    std::lock_guard<std::mutex> guard(paint_lock_);
    PaintFrame& frame = paint_frames_[type];
    if (frame.pixels.size() < bytes)
      frame.pixels.resize(bytes + 1);
    std::memcpy(frame.pixels.data(), buffer, bytes);
    frame.width = width;
    frame.height = height;
  }
  CefRefPtr<BrowserHandler> self(this);
  PostToDelegate([self, browser, type, dirty_rects](HandlerDelegate* delegate) {
    std::lock_guard<std::mutex> guard(self->paint_lock_);
    const PaintFrame& frame = self->paint_frames_[type];
    delegate->OnPaint(browser, type, dirty_rects, &frame.pixels, frame.width, frame.height);
  });
}

// Kept, so that the web view can show it again whenever the pointer comes back over it.
void BrowserHandler::OnCursorChange(CefRefPtr<CefBrowser>, HCURSOR cursor) {
  page_cursor_ = cursor;
  // The window keeps no class cursor of its own here; the current cursor is what shows.
  SetCursor(cursor);
}

}  // namespace tov_comp
