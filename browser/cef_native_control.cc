/*
 * Hosts a page in a child window and mirrors the control's state onto it. Init makes the handler
 * and asks for the browser, which arrives later, so the methods that need the browser or its
 * window check for it first. Position, visibility, focus and parent changes go to both the
 * framework's control and the page's window.
 */
#include "browser/cef_native_control.h"

#include "base/thread_registry.h"
#include "platform/win32/child_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"

namespace tov_comp {

namespace {

constexpr DWORD kClipping = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kBrowserWindowStyle = WS_CHILD | kClipping | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kDevToolsStyle = WS_OVERLAPPEDWINDOW | kClipping | WS_VISIBLE;
constexpr int kDevToolsWidth = 900;
constexpr int kDevToolsHeight = 700;

// The page's window draws over the host's, which must leave it alone.
void AddClippingStyles(HWND window) {
  // The clipping bits are added to the present style, so the window's other style bits stay as
  // they are.
  if (window)
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | kClipping);
}

HWND HandleOf(ui::Window* window) {
  return window ? window->GetHWND() : nullptr;
}

}  // namespace

CefNativeControl::~CefNativeControl() {
  if (!browser_handler_)
    return;
  // Closing is forced, so a page's unload handler cannot hold it up.
  if (Browser browser = CurrentBrowser())
    browser->GetHost()->CloseBrowser(true);
  // The handler is reference counted and may outlive this control, so it must lose its pointers to
  // the control and the host window here.
  browser_handler_->SetHostWindow(nullptr);
  browser_handler_->SetHandlerDelegate(nullptr);
}

void CefNativeControl::SetWindowAndParent(ui::Window* window, ui::Box* parent, bool init) {
  HWND host = HandleOf(window);
  // The framework may set the window before Init has made the handler; Init then passes the host
  // window on itself.
  if (browser_handler_)
    browser_handler_->SetHostWindow(host);
  HWND browser_window = GetBrowserWindowHandle();
  if (browser_window && host)
    SetParent(browser_window, host);
  AddClippingStyles(host);
  ui::Control::SetWindowAndParent(window, parent, init);
}

void CefNativeControl::Init() {
  // A repeated Init keeps the handler and browser it has. The host window and delegate are set
  // before the browser is requested, so they are in place when its first events arrive.
  if (!browser_handler_) {
    HWND host = HandleOf(GetWindow());
    AddClippingStyles(host);
    browser_handler_ = new BrowserHandler;
    browser_handler_->SetHostWindow(host);
    browser_handler_->SetHandlerDelegate(this);
    CreateBrowser();
  }
  if (!js_bridge_)
    js_bridge_ = std::make_shared<CefJSBridge>();
  DoInit();
}

void CefNativeControl::CreateBrowser() {
  // One browser per handler: nothing is requested without a handler or when it already has a
  // browser.
  if (!browser_handler_ || browser_handler_->GetBrowser())
    return;
  RECT rect = GetPos();
  CefWindowInfo window_info;
  window_info.style = kBrowserWindowStyle;
  window_info.x = rect.left;
  window_info.y = rect.top;
  // The window takes a width and height, not a right and bottom edge: a rectangle from 10, 20 to
  // 810, 620 gives 800 x 600.
  window_info.width = rect.right - rect.left;
  window_info.height = rect.bottom - rect.top;
  window_info.parent_window = HandleOf(GetWindow());
  CefBrowserHost::CreateBrowser(window_info, browser_handler_, CefString(), CefBrowserSettings(),
                                nullptr);
}

void CefNativeControl::SetPos(RECT rect) {
  ui::Control::SetPos(rect);
  if (HWND browser_window = GetBrowserWindowHandle())
    SetWindowPos(browser_window, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER);
}

void CefNativeControl::SetFadeVisible(bool visible) {
  ui::Control::SetFadeVisible(visible);
  ShowBrowserWindow(visible);
}

void CefNativeControl::SetInternalVisible(bool visible) {
  ui::Control::SetInternalVisible(visible);
  ShowBrowserWindow(visible);
}

// Hidden, the window keeps its place at 0 x 0; the next SetPos gives it its size again.
void CefNativeControl::ShowBrowserWindow(bool visible) {
  HWND browser_window = GetBrowserWindowHandle();
  if (!browser_window)
    return;
  if (visible)
    ShowWindow(browser_window, SW_SHOW);
  else
    SetWindowPos(browser_window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CefNativeControl::HandleEvent(ui::EventArgs& args) {
  Browser browser = CurrentBrowser();
  // The page's window is outside the framework's focus handling, so focus changes are passed to
  // the browser before the base class handles the event.
  if (browser && args.Type == ui::kEventInternalSetFocus)
    browser->GetHost()->SetFocus(true);
  else if (browser && args.Type == ui::kEventInternalKillFocus)
    browser->GetHost()->SetFocus(false);
  return ui::Control::HandleEvent(args);
}

bool CefNativeControl::AttachDevTools(ui::Control*) {
  if (IsAttachedDevTools())
    return true;
  Browser browser = CurrentBrowser();
  if (!browser) {
    // Without a browser yet, the request is put off until one is created; true here means
    // accepted, not already open.
    RetryDevToolsAfterCreated();
    return true;
  }
  CefWindowInfo window_info;
  window_info.window_name = L"cef_devtools";
  window_info.style = kDevToolsStyle;
  window_info.x = CW_USEDEFAULT;
  window_info.y = CW_USEDEFAULT;
  window_info.width = kDevToolsWidth;
  window_info.height = kDevToolsHeight;
  // The tools get a handler of their own, with no delegate set, so their browser is not taken for
  // the page's.
  CefRefPtr<BrowserHandler> tools_handler = new BrowserHandler;
  browser->GetHost()->ShowDevTools(window_info, tools_handler, CefBrowserSettings(), CefPoint());
  SetDevToolsAttached(true);
  return true;
}

void CefNativeControl::RetryDevToolsAfterCreated() {
  if (!browser_handler_)
    return;
  // Both the creation task and the task it posts are weak, so neither reaches a control destroyed
  // in the meantime. Posting lets the creation notice finish before the tools are opened on the UI
  // thread.
  browser_handler_->AddAfterCreateTask(ToWeakCallback([this] {
    ThreadRegistry::PostTask(kThreadUI, ToWeakCallback([this] { AttachDevTools(nullptr); }));
  }));
}

}  // namespace tov_comp
