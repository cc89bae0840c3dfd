/*
 * Carries out calls on browsers, hosts and frames by turning them into DevTools commands, sent
 * through the one Engine under the browser's session id; closing and developer tools go by target
 * id instead. A browser owns its host and frames by counted references, while they point back with
 * plain pointers, so no cycle keeps it alive. A browser's lock_ guards its client, window, frames
 * and title. It is not recursive, so calls into a window or into another method that locks are
 * made outside it.
 */
#include "platform/cef/cef_browser.h"

#include <json/value.h>

#include "platform/cef/bridge_script.h"
#include "platform/cef/browser_window.h"
#include "platform/cef/client_handler.h"
#include "platform/cef/engine.h"
#include "platform/cef/input_events.h"
#include "platform/cef/page_frames.h"

using cef_engine::Engine;

CefFrame::CefFrame(CefBrowser* browser, int64_t identifier, const std::string& engine_id, bool main)
    : browser_(browser), identifier_(identifier), engine_id_(engine_id), main_(main) {}

void CefFrame::LoadURL(const CefString& url) {
  // The main frame is made with an empty engine id, so it must go through Navigate, which names no
  // frame and so moves the whole page. A subframe has to be named by its frameId.
  if (main_) {
    browser_->Navigate(url.ToString());
    return;
  }
  Json::Value params(Json::objectValue);
  params["url"] = url.ToString();
  params["frameId"] = engine_id_;
  Engine::Get().Send("Page.navigate", params, browser_->session_id());
}

CefString CefFrame::GetURL() const {
  // The url is copied out under the lock, since set_url may replace it from another thread.
  std::lock_guard<std::mutex> guard(lock_);
  return CefString(url_);
}

void CefFrame::set_url(const std::string& url) {
  std::lock_guard<std::mutex> guard(lock_);
  url_ = url;
}

CefRefPtr<CefBrowser> CefFrame::GetBrowser() const {
  return browser_;
}

// A browser that is not windowless and has a parent is windowed: its window is made here, on
// the asking thread, inside the parent.
bool CefBrowserHost::CreateBrowser(const CefWindowInfo& window_info,
                                   CefRefPtr<CefClient> client,
                                   const CefString& url,
                                   const CefBrowserSettings&,
                                   void*) {
  // True means only that creation was started; the browser itself comes later through the client.
  // The window is made before the engine is asked, so a failed window leaves no page behind.
  if (!Engine::Get().running())
    return false;
  std::shared_ptr<cef_engine::BrowserWindow> window;
  if (!window_info.windowless_rendering_enabled && window_info.parent_window) {
    window = cef_engine::BrowserWindow::Create(window_info);
    if (!window)
      return false;
  }
  Engine::Get().CreateBrowser(client, url.ToString(), window);
  return true;
}

HWND CefBrowserHost::GetWindowHandle() const {
  std::shared_ptr<cef_engine::BrowserWindow> window = browser_->window();
  return window ? window->handle() : nullptr;
}

CefRefPtr<CefBrowser> CefBrowserHost::GetBrowser() const {
  return browser_;
}

CefRefPtr<CefClient> CefBrowserHost::GetClient() const {
  return browser_->client();
}

// The force flag is ignored: both values close the target the same way.
void CefBrowserHost::CloseBrowser(bool) {
  Engine::Get().CloseBrowser(browser_->target_id());
}

// A hidden page keeps running, as an off-screen page does; only its frames stop.
void CefBrowserHost::WasHidden(bool hidden) {
  if (hidden)
    cef_engine::StopFrames(browser_);
  else
    cef_engine::StartFrames(browser_);
}

// The view's size is its window's, or the render handler's off screen.
void CefBrowserHost::WasResized() {
  CefRefPtr<CefRenderHandler> render =
      cef_engine::HandlerOf(browser_, &CefClient::GetRenderHandler);
  CefRect view;
  // A window takes precedence over the render handler. Without a window, a missing handler or a
  // false from GetViewRect leaves the page's size as it was.
  if (std::shared_ptr<cef_engine::BrowserWindow> window = browser_->window()) {
    SIZE size = window->ClientSize();
    view = CefRect(0, 0, size.cx, size.cy);
  } else if (!render || !render->GetViewRect(browser_, view)) {
    return;
  }
  // A minimized or already destroyed window reports an empty client area; the page then keeps its
  // last size.
  if (view.width <= 0 || view.height <= 0)
    return;
  Json::Value params(Json::objectValue);
  params["width"] = view.width;
  params["height"] = view.height;
  // A scale of 1 makes one page pixel one view pixel, so the width and height above are also the
  // size in device pixels.
  params["deviceScaleFactor"] = 1;
  params["mobile"] = false;
  Engine::Get().Send("Emulation.setDeviceMetricsOverride", params, browser_->session_id());
}

// Developer tools asked for in a window of their own (not windowless, no parent) get a top-level
// window of the info's name, style and size, made here on the asking thread.
void CefBrowserHost::ShowDevTools(const CefWindowInfo& window_info,
                                  CefRefPtr<CefClient> client,
                                  const CefBrowserSettings&,
                                  const CefPoint&) {
  std::shared_ptr<cef_engine::BrowserWindow> window;
  // The parent test is the reverse of the one in CreateBrowser: here a request with a parent gets
  // no window of its own, and the tools are started with a null one.
  if (!window_info.windowless_rendering_enabled && !window_info.parent_window) {
    window = cef_engine::BrowserWindow::Create(window_info);
    if (!window)
      return;
  }
  Engine::Get().ShowDevTools(browser_->target_id(), client, window);
}

void CefBrowserHost::CloseDevTools() {
  Engine::Get().CloseDevTools(browser_->target_id());
}

void CefBrowserHost::Invalidate(cef_paint_element_type_t) {}

void CefBrowserHost::SendFocusEvent(bool set_focus) {
  Json::Value params(Json::objectValue);
  // Focus is emulated: the page behaves as focused or not whatever the system's real focus is.
  params["enabled"] = set_focus;
  Engine::Get().Send("Emulation.setFocusEmulationEnabled", params, browser_->session_id());
}

void CefBrowserHost::SendMouseClickEvent(const CefMouseEvent& event,
                                         cef_mouse_button_type_t type,
                                         bool mouse_up,
                                         int click_count) {
  Engine::Get().Send("Input.dispatchMouseEvent",
                     cef_engine::MouseClickParams(event, type, mouse_up, click_count),
                     browser_->session_id());
}

void CefBrowserHost::SendMouseMoveEvent(const CefMouseEvent& event, bool mouse_leave) {
  Engine::Get().Send("Input.dispatchMouseEvent", cef_engine::MouseMoveParams(event, mouse_leave),
                     browser_->session_id());
}

void CefBrowserHost::SendMouseWheelEvent(const CefMouseEvent& event, int delta_x, int delta_y) {
  Engine::Get().Send("Input.dispatchMouseEvent",
                     cef_engine::MouseWheelParams(event, delta_x, delta_y), browser_->session_id());
}

void CefBrowserHost::SendKeyEvent(const CefKeyEvent& event) {
  // The pending surrogate lives in the host because the two halves of one character come in
  // separate calls. A null result means this event gives nothing to send.
  Json::Value params = cef_engine::KeyParams(event, &pending_high_surrogate_);
  if (params.isNull())
    return;
  Engine::Get().Send("Input.dispatchKeyEvent", params, browser_->session_id());
}

// The host gets a plain pointer to a browser that is still being built. A CefRefPtr to this made
// here would raise the count from 0 to 1 and, when let go, delete the object inside its own
// constructor.
CefBrowser::CefBrowser(int identifier,
                       const std::string& target_id,
                       const std::string& session_id,
                       CefRefPtr<CefClient> client)
    : identifier_(identifier),
      target_id_(target_id),
      session_id_(session_id),
      client_(client),
      host_(new CefBrowserHost(this)) {}

CefRefPtr<CefClient> CefBrowser::client() const {
  std::lock_guard<std::mutex> guard(lock_);
  return client_;
}

void CefBrowser::DetachClient() {
  CefRefPtr<CefClient> client;
  std::shared_ptr<cef_engine::BrowserWindow> window;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The client is moved out under the lock and let go when the function returns, after the lock
    // is released: this may be its last reference, and its destructor could call back into the
    // browser. From here on client() returns null.
    client = std::move(client_);
    window = window_;
  }
  // The page's window goes with it.
  if (window)
    window->Close();
}

void CefBrowser::AttachWindow(std::shared_ptr<cef_engine::BrowserWindow> window) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    window_ = window;
  }
  // Called after the lock is released, so the browser's lock and the window's are not held
  // together.
  if (window)
    window->Attach(this);
}

std::shared_ptr<cef_engine::BrowserWindow> CefBrowser::window() const {
  std::lock_guard<std::mutex> guard(lock_);
  return window_;
}

CefRefPtr<CefFrame> CefBrowser::GetMainFrame() {
  std::lock_guard<std::mutex> guard(lock_);
  // Made on first use, perhaps before the engine has named the frame, so its engine id is empty
  // and stays so.
  if (!main_frame_)
    main_frame_ = new CefFrame(this, next_frame_identifier_++, std::string(), true);
  return main_frame_;
}

CefRefPtr<CefFrame> CefBrowser::GetFrame(int64_t identifier) {
  std::lock_guard<std::mutex> guard(lock_);
  // Only frames registered through FrameForEngineId are searched; the main frame is found once it
  // has been registered there. An unknown identifier gives null.
  for (const auto& [engine_id, frame] : frames_) {
    if (frame->GetIdentifier() == identifier)
      return frame;
  }
  return nullptr;
}

CefRefPtr<CefFrame> CefBrowser::FrameForEngineId(const std::string& engine_id, bool main) {
  if (main) {
    // GetMainFrame takes lock_ itself, so it must come before the guard or the thread would
    // deadlock. If the main frame's engine id changes from A to B, both keys lead to the same
    // object and its identifier stays the same.
    CefRefPtr<CefFrame> frame = GetMainFrame();
    std::lock_guard<std::mutex> guard(lock_);
    frames_[engine_id] = frame;
    return frame;
  }
  std::lock_guard<std::mutex> guard(lock_);
  // The lookup inserts a null entry for a new id, which is filled at once under the same lock, so
  // an id keeps one frame and one identifier. With the main frame made first as 1, the first
  // subframe is 2.
  CefRefPtr<CefFrame>& frame = frames_[engine_id];
  if (!frame)
    frame = new CefFrame(this, next_frame_identifier_++, engine_id, false);
  return frame;
}

void CefBrowser::Navigate(const std::string& url) {
  Json::Value params(Json::objectValue);
  params["url"] = url;
  Engine::Get().Send("Page.navigate", params, session_id_);
}

void CefBrowser::Reload() {
  Engine::Get().Send("Page.reload", Json::Value(Json::objectValue), session_id_);
}

// The message travels as a script expression evaluated in the page, so only the renderer side can
// be addressed; other targets and a null message are refused.
bool CefBrowser::SendProcessMessage(CefProcessId target, CefRefPtr<CefProcessMessage> message) {
  if (target != PID_RENDERER || !message)
    return false;
  Json::Value params(Json::objectValue);
  params["expression"] = cef_engine::BridgeDeliveryExpression(message);
  // Silent keeps exceptions thrown by the expression from being reported or pausing the page.
  params["silent"] = true;
  // True means the command went out, not that the page's script has run or handled the message.
  return Engine::Get().Send("Runtime.evaluate", params, session_id_) > 0;
}

std::string CefBrowser::title() const {
  // Returned by value, so the caller's copy is unaffected by a later set_title on another thread.
  std::lock_guard<std::mutex> guard(lock_);
  return title_;
}

void CefBrowser::set_title(const std::string& title) {
  std::lock_guard<std::mutex> guard(lock_);
  title_ = title;
}
