/*
 * Registers window classes, creates the native window and ties it to its Window object. The
 * object's pointer travels through CreateWindowExW, is stored on the handle at WM_NCCREATE and is
 * looked up for each later message. Two window procedures do this, one for plain classes and one
 * for classes extending an existing one. Both pass messages to HandleMessage, which falls back to
 * the previous procedure, and both end with OnFinalMessage at WM_NCDESTROY. The remaining methods
 * size, centre, show and close the window and mostly do nothing without a live handle.
 */
#include <algorithm>

#include "platform/win32/cursor_api.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file_api.h"
#include "platform/win32/monitor_api.h"
#include "platform/win32/shell_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/global_manager.h"
#include "ui/core/windows_version.h"
#include "ui/framework/control.h"
#include "ui/framework/timer_manager.h"
#include "ui/framework/touch_functions.h"
#include "ui/framework/window.h"
#include "ui/render/render_context.h"
#include "ui/render/render_factory.h"

namespace ui {

namespace {

// Setting, reading and removing the property must all use this one name.
constexpr wchar_t kWindowProperty[] = L"WndX";
constexpr int kCloseFadeMilliseconds = 300;
// Clears exactly the two bits of WS_CAPTION (0x00C00000) and leaves the other style bits alone.
constexpr LONG kCaptionBitsCleared = static_cast<LONG>(0xFF3FFFFF);

HINSTANCE ModuleInstance() {
  return GetModuleHandleW(nullptr);
}

// A second window of the same class finds it registered, which counts as success. The error code
// has to be read right after the failed call, before another call can overwrite it.
bool RegisteredOrAlreadyThere(ATOM atom) {
  return atom != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

int Width(const RECT& rect) {
  return rect.right - rect.left;
}

int Height(const RECT& rect) {
  return rect.bottom - rect.top;
}

// Keeps a span of `size` starting at `start` inside [low, high).
int KeepInside(int start, int size, int low, int high) {
  // Testing the low edge first lets it win for a centred window larger than the work area, so its
  // top left corner stays visible.
  if (start < low)
    return low;
  // With a high edge of 1000, a span of 100 starting at 950 would end at 1050 and is moved back to
  // 900.
  if (start + size > high)
    return high - size;
  return start;
}

}  // namespace

std::wstring Window::GetWindowClassName() const {
  return {};
}

// An empty name means there is no class to extend, and Create then registers a plain one.
std::wstring Window::GetSuperClassName() const {
  return {};
}

UINT Window::GetClassStyle() const {
  return 0;
}

bool Window::RegisterWindowClass() {
  std::wstring class_name = GetWindowClassName();
  WNDCLASSW window_class{};
  window_class.style = GetClassStyle();
  window_class.lpfnWndProc = WndProc;
  window_class.hInstance = ModuleInstance();
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Points into the local string, which has to live until the registration call returns.
  window_class.lpszClassName = class_name.c_str();
  return RegisteredOrAlreadyThere(RegisterClassW(&window_class));
}

// Extends an existing class: its description is copied and only the procedure, instance and name
// are replaced, so its style, cursor and extra bytes carry over.
bool Window::RegisterSuperClass() {
  std::wstring super_class_name = GetSuperClassName();
  std::wstring class_name = GetWindowClassName();
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(WNDCLASSEXW);
  // System classes are looked up first, then those of this module. Finding neither makes Create
  // return null.
  if (!GetClassInfoExW(nullptr, super_class_name.c_str(), &window_class) &&
      !GetClassInfoExW(ModuleInstance(), super_class_name.c_str(), &window_class)) {
    return false;
  }
  // Saved before it is overwritten: messages that nobody handles go to this procedure, which gives
  // the window its original behaviour.
  previous_procedure_ = window_class.lpfnWndProc;
  window_class.lpfnWndProc = SuperClassWndProc;
  window_class.hInstance = ModuleInstance();
  window_class.lpszClassName = class_name.c_str();
  return RegisteredOrAlreadyThere(RegisterClassExW(&window_class));
}

HWND Window::Create(HWND parent,
                    const wchar_t* title,
                    DWORD style,
                    DWORD ex_style,
                    bool layered,
                    const RECT& rect) {
  bool registered = GetSuperClassName().empty() ? RegisterWindowClass() : RegisterSuperClass();
  if (!registered)
    return nullptr;
  // Set before the window exists, because messages already arrive while CreateWindowExW is
  // running.
  layered_ = layered;
  if (layered)
    ex_style |= WS_EX_LAYERED;
  std::wstring class_name = GetWindowClassName();
  // A refused WM_CREATE may have deleted this object already: nothing of it is touched then.
  HWND window = CreateWindowExW(ex_style, class_name.c_str(), title, style, rect.left, rect.top,
                                Width(rect), Height(rect), parent, nullptr, ModuleInstance(), this);
  if (!window)
    return nullptr;
  // The window procedure has already stored the same handle during WM_NCCREATE.
  hwnd_ = window;
  LONG window_style = GetWindowLongW(window, GWL_STYLE);
  // WS_CAPTION consists of two bits, and either one alone is enough to enter here; both are then
  // cleared.
  if (window_style & WS_CAPTION)
    SetWindowLongW(window, GWL_STYLE, window_style & kCaptionBitsCleared);
  return window;
}

LRESULT Window::WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* self = nullptr;
  if (message == WM_NCCREATE) {
    // This is the pointer Create passed as the last argument of CreateWindowExW. The handle is
    // stored at once so that code run during creation can use it.
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    if (self) {
      self->hwnd_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
  } else {
    self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when there is no
  // object yet.
  if (!self)
    return DefWindowProcW(window, message, wparam, lparam);
  if (message != WM_NCDESTROY)
    return self->HandleMessage(message, wparam, lparam);
  // WM_NCDESTROY bypasses HandleMessage, so overrides of that method do not see it. The pointer on
  // the handle is cleared before OnFinalMessage, which may delete the object; after that call only
  // the local result is used.
  LRESULT result = CallWindowProcW(self->previous_procedure_, window, message, wparam, lparam);
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  self->OnFinalMessage(window);
  return result;
}

// The class being extended may use GWLP_USERDATA for itself, so the object pointer is kept in a
// window property instead.
LRESULT Window::SuperClassWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    if (self) {
      self->hwnd_ = window;
      SetPropW(window, kWindowProperty, self);
    }
  } else {
    self = static_cast<Window*>(GetPropW(window, kWindowProperty));
  }
  if (!self)
    return DefWindowProcW(window, message, wparam, lparam);
  if (message != WM_NCDESTROY)
    return self->HandleMessage(message, wparam, lparam);
  LRESULT result = CallWindowProcW(self->previous_procedure_, window, message, wparam, lparam);
  // Properties have to be removed before the window is gone, and this is its last message.
  RemovePropW(window, kWindowProperty);
  // OnFinalMessage receives the handle as an argument because the member is already null by then.
  self->hwnd_ = nullptr;
  self->OnFinalMessage(window);
  return result;
}

LRESULT Window::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  bool handled = false;
  LRESULT result = HandleMessageInternal(message, wparam, lparam, handled);
  return handled ? result : CallPreviousProcedure(message, wparam, lparam);
}

LRESULT Window::CallPreviousProcedure(UINT message, WPARAM wparam, LPARAM lparam) {
  // After the handle has been cleared there is no window to forward to, and the answer is 0.
  if (!hwnd_)
    return 0;
  return CallWindowProcW(previous_procedure_, hwnd_, message, wparam, lparam);
}

void Window::AttachWindow(HWND window) {
  // The old context must be released with the handle it came from, so this precedes the assignment
  // to hwnd_.
  if (paint_dc_)
    ReleaseDC(hwnd_, paint_dc_);
  hwnd_ = window;
  paint_dc_ = GetDC(window);
  IRenderFactory* factory = GlobalManager::GetRenderFactory();
  render_context_ = factory ? factory->CreateRenderContext() : nullptr;
  if (auto register_touch = GetTouchFunctions().register_touch_window)
    register_touch(window, 0);
  GlobalManager::AddWindow(this);
  // Sent rather than posted, so it is handled before this method returns; everything above must be
  // in place by then.
  SendMessageW(window, kMsgTopWindow, 0, 0);
}

void Window::Close(UINT code) {
  if (!IsWindow(hwnd_))
    return;
  // Without a root there is nothing to fade, and WM_CLOSE is posted at once.
  if (!IsWindowsVersionOrLater(0) || !root_) {
    PostWindowMessage(WM_CLOSE, code, 0);
    return;
  }
  root_->SetFadeVisible(false);
  // WM_CLOSE waits while the root fades out. The lambda holds a bare this, so the timer is tied to
  // timer_flag_, through which it can be cancelled.
  TimerManager::GetInstance().AddCancelableTimer(
      timer_flag_.GetWeakFlag(), [this, code] { CloseLambda(code); }, kCloseFadeMilliseconds, 1);
}

void Window::CloseLambda(UINT code) {
  PostWindowMessage(WM_CLOSE, code, 0);
}

void Window::ShowWindow(bool show, bool take_focus) {
  if (!IsWindow(hwnd_))
    return;
  // take_focus matters only when showing; hiding ignores it.
  int command = take_focus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE;
  ::ShowWindow(hwnd_, show ? command : SW_HIDE);
}

void Window::OnFinalMessage(HWND window) {
  if (auto unregister_touch = GetTouchFunctions().unregister_touch_window)
    unregister_touch(window);
}

void Window::SetInitSize(int cx, int cy, bool need_dpi_scale) {
  if (need_dpi_scale) {
    cx = DpiScale::GetInstance().ScaleInt(cx);
    cy = DpiScale::GetInstance().ScaleInt(cy);
  }
  // The shadow's padding is added after scaling and is not scaled here. At 150 percent with a
  // padding of 10 on each side, 400 by 300 becomes 600 by 450 and then 620 by 470.
  if (shadow_.IsAttached()) {
    RECT padding = shadow_.GetPadding();
    cx += padding.left + padding.right;
    cy += padding.top + padding.bottom;
  }
  // The earlier size is kept only if it was complete, so the first call leaves previous_init_size_
  // alone.
  if (init_size_.cx != 0 && init_size_.cy != 0)
    previous_init_size_ = init_size_;
  init_size_ = {cx, cy};
  // Once there is a root, the size is only recorded here and the window is not resized.
  if (!root_ && IsWindow(hwnd_))
    SetWindowPos(hwnd_, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void Window::CenterWindow() {
  if (!IsWindow(hwnd_))
    return;
  RECT window_rect{};
  GetWindowRect(hwnd_, &window_rect);
  HWND owner = GetWindow(hwnd_, GW_OWNER);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(MONITORINFO);
  GetMonitorInfoW(MonitorFromWindow(owner ? owner : hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  RECT reference = work;
  // A minimized owner has no useful rectangle, so the work area of its monitor serves instead.
  if (owner && !IsIconic(owner))
    GetWindowRect(owner, &reference);
  int width = Width(window_rect);
  int height = Height(window_rect);
  // In a reference from 0 to 1920, a window 800 wide starts at 960 - 400 = 560.
  int x = (reference.left + reference.right) / 2 - width / 2;
  int y = (reference.top + reference.bottom) / 2 - height / 2;
  // Only a window without an owner is pushed back into the work area; an owned one stays centred
  // on its owner even if part of it leaves the screen.
  if (!owner) {
    x = KeepInside(x, width, work.left, work.right);
    y = KeepInside(y, height, work.top, work.bottom);
  }
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Just the pointer is stored, so a filter must be removed before it is destroyed. Adding it twice
// lists it twice, and RemoveMessageFilter takes out one entry per call.
void Window::AddMessageFilter(IUIMessageFilter* filter) {
  message_filters_.push_back(filter);
}

void Window::RemoveMessageFilter(IUIMessageFilter* filter) {
  auto found = std::find(message_filters_.begin(), message_filters_.end(), filter);
  if (found != message_filters_.end())
    message_filters_.erase(found);
}

}  // namespace ui
