/*
 * Gives a page a native window: frames come in on one thread and are painted on another, and the
 * window's input goes back to the page. Create makes the window, WM_NCCREATE enters its object in
 * a map by handle, and Procedure looks it up there for later messages. ShowFrame and Close run off
 * the owner thread, so they change state under lock_ and post a message that Handle acts on. Page
 * and window hold references to each other; Close or Destroyed drops the window's, depending on
 * which end goes first.
 */
#include "platform/cef/browser_window.h"

#include <cstring>
#include <map>
#include <utility>

#include "platform/cef/browser_window_input.h"
#include "platform/cef/cef_browser.h"
#include "platform/gdi/gdi_api.h"
#include "platform/gdi/window_paint_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_update_api.h"

namespace cef_engine {

namespace {

constexpr wchar_t kClassName[] = L"EngineBrowserWindow";
// Posted from the runtime's thread, which may not touch the window itself.
constexpr UINT kFrameArrived = WM_USER + 1;
constexpr UINT kPageClosed = WM_USER + 2;

bool RegisterWindowClass(WNDPROC procedure) {
  // The static is set once, so the first call's procedure is the one registered, and a failure is
  // remembered for later calls.
  static const bool registered = [procedure] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    // Without CS_DBLCLKS a second quick press would arrive as a plain button-down, and the
    // double-click rows of the input table would not match.
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = procedure;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = kClassName;
    return RegisterClassExW(&window_class) != 0;
  }();
  return registered;
}

// Each window's object, from its WM_NCCREATE to its WM_NCDESTROY.
std::mutex windows_lock;
std::map<HWND, std::shared_ptr<BrowserWindow>>& Windows() {
  // Allocated once and not freed, so no static destructor takes the map away from a window that
  // still gets messages at exit.
  static auto* windows = new std::map<HWND, std::shared_ptr<BrowserWindow>>();
  return *windows;
}

std::shared_ptr<BrowserWindow> ObjectOf(HWND window) {
  std::lock_guard<std::mutex> guard(windows_lock);
  auto found = Windows().find(window);
  return found == Windows().end() ? nullptr : found->second;
}

void Enter(HWND window, std::shared_ptr<BrowserWindow> object) {
  std::lock_guard<std::mutex> guard(windows_lock);
  Windows()[window] = std::move(object);
}

void Forget(HWND window) {
  std::lock_guard<std::mutex> guard(windows_lock);
  Windows().erase(window);
}

void BlitFrame(HDC dc, const std::vector<uint8_t>& frame, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so the frame's first row is drawn at the top; a
  // positive one would turn the page upside down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC memory = CreateCompatibleDC(dc);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    // ShowFrame has cut the frame to exactly width * height * 4 bytes, and 32-bit rows need no
    // padding, so this fills the bitmap and no more.
    std::memcpy(bits, frame.data(), frame.size());
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    // The bitmap has to be out of the DC before DeleteObject can free it.
    SelectObject(memory, previous);
  }
  if (bitmap)
    DeleteObject(bitmap);
  DeleteDC(memory);
}

}  // namespace

std::shared_ptr<BrowserWindow> BrowserWindow::Create(const CefWindowInfo& info) {
  if (!RegisterWindowClass(&BrowserWindow::Procedure))
    return nullptr;
  auto self = std::make_shared<BrowserWindow>();
  // WS_CHILD follows the parent, whatever the caller's style says: a child style without a parent
  // makes window creation fail.
  DWORD style = info.parent_window ? info.style | WS_CHILD : info.style & ~WS_CHILD;
  HWND window =
      CreateWindowExW(0, kClassName, info.window_name.ToWString().c_str(), style, info.x, info.y,
                      info.width, info.height, info.parent_window, nullptr, nullptr, self.get());
  return window ? self : nullptr;
}

LRESULT BrowserWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* made = static_cast<BrowserWindow*>(create->lpCreateParams);
    made->window_ = window;
    // This runs inside CreateWindowExW, while Create still holds the shared_ptr that
    // shared_from_this depends on.
    Enter(window, made->shared_from_this());
  }
  // The copy keeps the object alive through Handle even when Forget drops the map's reference. A
  // message that comes before WM_NCCREATE finds no object and gets the default handling.
  std::shared_ptr<BrowserWindow> self = ObjectOf(window);
  if (!self)
    return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY)
    Forget(window);
  return self->Handle(message, wparam, lparam);
}

LRESULT BrowserWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  CefRefPtr<CefBrowser> page = browser();
  switch (message) {
    case WM_SIZE:
      if (page)
        page->GetHost()->WasResized();
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, so no blank fill flickers between frames.
      return 1;
    case kFrameArrived:
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case kPageClosed:
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      Destroyed();
      return 0;
    default:
      break;
  }
  // A message the page takes ends here without default handling; until Attach, and after Close,
  // input falls through to DefWindowProcW.
  if (page && SendWindowInput(*page->GetHost(), window_, message, wparam, lparam))
    return 0;
  return DefWindowProcW(window_, message, wparam, lparam);
}

CefRefPtr<CefBrowser> BrowserWindow::browser() const {
  std::lock_guard<std::mutex> guard(lock_);
  return browser_;
}

void BrowserWindow::Attach(CefRefPtr<CefBrowser> browser) {
  std::lock_guard<std::mutex> guard(lock_);
  browser_ = browser;
}

void BrowserWindow::Close() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Cleared before the post, so the WM_DESTROY that follows finds no page in Destroyed and does
    // not ask the engine to close it again.
    browser_ = nullptr;
  }
  PostMessageW(window_, kPageClosed, 0, 0);
}

// The window went first (with its parent, say): its page is closed with it.
void BrowserWindow::Destroyed() {
  CefRefPtr<CefBrowser> page;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The page is taken out under the lock but closed after it, so lock_ is not held during the
    // call into the engine.
    page = std::move(browser_);
  }
  if (page)
    page->GetHost()->CloseBrowser(true);
}

void BrowserWindow::ShowFrame(std::vector<uint8_t> pixels, int width, int height) {
  // Dividing avoids overflow in width * height * 4. For 800 x 600, a buffer of 1,916,800 bytes
  // gives 479,200 pixels, or 599 rows, and is dropped.
  if (width <= 0 || height <= 0 ||
      pixels.size() / 4 / static_cast<size_t>(width) < static_cast<size_t>(height))
    return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    pixels.resize(static_cast<size_t>(width) * height * 4);
    frame_ = std::move(pixels);
    frame_width_ = width;
    frame_height_ = height;
  }
  PostMessageW(window_, kFrameArrived, 0, 0);
}

void BrowserWindow::Paint() {
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint run even with no frame yet: they validate the window, and without them
  // WM_PAINT would keep coming.
  HDC dc = BeginPaint(window_, &paint);
  {
    // Blitting only draws: nothing in it comes back to this window's lock.
    std::lock_guard<std::mutex> guard(lock_);
    if (dc && !frame_.empty())
      BlitFrame(dc, frame_, frame_width_, frame_height_);
  }
  EndPaint(window_, &paint);
}

SIZE BrowserWindow::ClientSize() const {
  RECT client{};
  if (!GetClientRect(window_, &client))
    return SIZE{0, 0};
  return SIZE{client.right - client.left, client.bottom - client.top};
}

}  // namespace cef_engine
