/*
 * Shows a browser that renders off screen inside a UI control. Init creates the handler, attaches
 * this control as its delegate and asks for a browser, which arrives later; until then calls meant
 * for the browser are skipped. Frames come in through OnPaint, are copied into memory bitmaps and
 * reach the window when the next Paint blits them. Size, visibility and focus travel the other
 * way, from the control to the browser.
 */
#include "browser/cef_control.h"

#include <algorithm>
#include <cstring>

#include "base/thread_registry.h"
#include "ui/render/render_context.h"

namespace tov_comp {

CefControl::~CefControl() {
  if (browser_handler_) {
    if (browser_handler_->GetBrowser())
      browser_handler_->CloseAllBrowser();
    // Browsers are closed while the handler is still attached. Detaching then comes before the
    // bitmaps below are freed, so no delegate call can reach a half destroyed control.
    browser_handler_->SetHostWindow(nullptr);
    browser_handler_->SetHandlerDelegate(nullptr);
    if (GetWindow())
      GetWindow()->RemoveMessageFilter(this);
  }
  popup_dc_.DeleteDC();
  view_dc_.DeleteDC();
}

void CefControl::SetWindowAndParent(ui::Window* window, ui::Box* parent, bool init) {
  if (!browser_handler_) {
    ui::Control::SetWindowAndParent(window, parent, init);
    return;
  }
  // Done before the base class switches windows, while GetWindow() still gives the old one;
  // afterwards the filter could no longer be removed from it.
  if (GetWindow())
    GetWindow()->RemoveMessageFilter(this);
  ui::Control::SetWindowAndParent(window, parent, init);
  if (!window)
    return;
  window->AddMessageFilter(this);
  browser_handler_->SetHostWindow(window->GetHWND());
}

void CefControl::Init() {
  ui::Window* window = GetWindow();
  // Makes repeated calls harmless: the handler is created once, and only when there is a window to
  // host it.
  if (!browser_handler_ && window) {
    window->AddMessageFilter(this);
    browser_handler_ = new BrowserHandler;
    browser_handler_->SetHostWindow(window->GetHWND());
    // Attached before the browser is requested, so its first size query and frames already concern
    // this view.
    browser_handler_->SetHandlerDelegate(this);
    CreateBrowser();
  }
  if (!js_bridge_)
    js_bridge_ = std::make_shared<CefJSBridge>();
  DoInit();
}

void CefControl::CreateBrowser() {
  if (!browser_handler_ || browser_handler_->GetBrowser())
    return;
  CefWindowInfo window_info;
  window_info.windowless_rendering_enabled = 1;
  window_info.transparent_painting_enabled = transparent_ ? 1 : 0;
  window_info.parent_window = GetWindow() ? GetWindow()->GetHWND() : nullptr;
  // Only starts the creation; the browser is not available when this returns.
  CefBrowserHost::CreateBrowser(window_info, browser_handler_, CefString(), CefBrowserSettings(),
                                nullptr);
}

void CefControl::SetPos(RECT rect) {
  ui::Control::SetPos(rect);
  if (browser_handler_)
    browser_handler_->SetViewRect(rect);
}

void CefControl::SetFadeVisible(bool visible) {
  ui::Control::SetFadeVisible(visible);
  SendVisible(visible);
}

void CefControl::SetInternalVisible(bool visible) {
  ui::Control::SetInternalVisible(visible);
  SendVisible(visible);
}

void CefControl::SendVisible(bool visible) {
  // The runtime's flag has the opposite sense: visible true is sent as WasHidden(false). Without a
  // browser the change is not sent.
  if (Browser browser = CurrentBrowser())
    browser->GetHost()->WasHidden(!visible);
}

bool CefControl::HandleEvent(ui::EventArgs& args) {
  if (args.Type == ui::kEventInternalSetFocus)
    SendFocus(true);
  else if (args.Type == ui::kEventInternalKillFocus)
    SendFocus(false);
  // Focus events are passed on but not consumed, so the base class still handles them.
  return ui::Control::HandleEvent(args);
}

void CefControl::SendFocus(bool focused) {
  if (Browser browser = CurrentBrowser())
    browser->GetHost()->SendFocusEvent(focused);
}

void CefControl::Paint(ui::IRenderContext* context, const RECT& paint_rect) {
  ui::Control::Paint(context, paint_rect);
  // Before the first frame only the base class's drawing is shown.
  if (!view_dc_.IsValid() || !CurrentBrowser())
    return;
  RECT pos = GetPos();
  HDC dc = context->GetDC();
  BitBlt(dc, pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top, view_dc_.GetDC(), 0, 0,
         SRCCOPY);
  if (popup_rect_.width <= 0 || popup_rect_.height <= 0 || !popup_dc_.IsValid())
    return;
  // A popup starting left of or above the view is cut at its edge. With the view at 100, 50 and
  // the popup at -10, 20, drawing starts at 100, 70 and reads from column 10, row 0 of the popup
  // bitmap.
  BitBlt(dc, pos.left + std::max(popup_rect_.x, 0), pos.top + std::max(popup_rect_.y, 0),
         popup_rect_.width, popup_rect_.height, popup_dc_.GetDC(), std::max(-popup_rect_.x, 0),
         std::max(-popup_rect_.y, 0), SRCCOPY);
}

void CefControl::OnPaint(Browser,
                         cef_paint_element_type_t type,
                         const RectList&,
                         const std::string* buffer,
                         int width,
                         int height) {
  if (!buffer)
    return;
  // Popup frames count only while a popup rectangle is set, so a late frame of a closed popup is
  // not copied.
  if (type == PET_VIEW)
    CopyFrame(view_dc_, *buffer, width, height);
  else if (type == PET_POPUP && view_dc_.IsValid() && popup_rect_.width > 0 &&
           popup_rect_.height > 0)
    CopyFrame(popup_dc_, *buffer, width, height);
  Invalidate();
}

void CefControl::CopyFrame(MemoryDC& bitmap, const std::string& buffer, int width, int height) {
  // The bitmap is rebuilt only when the frame size changes; otherwise its memory is reused.
  if (width != bitmap.GetWidth() || height != bitmap.GetHeight()) {
    HDC reference = GetWindow() ? GetWindow()->GetPaintDC() : nullptr;
    bitmap.Init(reference, width, height);
  }
  BYTE* pixels = bitmap.GetPixels();
  // Computed from the bitmap's own size, so the copy cannot run past its end. An 800 by 600 bitmap
  // takes 1920000 bytes.
  size_t bytes = static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight() * 4;
  // A buffer shorter than the frame it claims to be is not read past its end.
  if (pixels && buffer.size() >= bytes)
    std::memcpy(pixels, buffer.data(), bytes);
}

void CefControl::OnPopupShow(Browser browser, bool show) {
  if (show)
    return;
  // The empty rectangle makes Paint skip the old popup bitmap, and the view is asked for a fresh
  // frame.
  popup_rect_ = CefRect(0, 0, 0, 0);
  if (browser)
    browser->GetHost()->Invalidate(PET_VIEW);
}

void CefControl::OnPopupSize(Browser, const CefRect& rect) {
  if (rect.width > 0 && rect.height > 0)
    popup_rect_ = rect;
}

// The developer tools arrive as a new browser of the view's handler, which the view then paints.
bool CefControl::AttachDevTools(ui::Control* view) {
  auto* tools_view = dynamic_cast<CefControl*>(view);
  // True does not mean attached: it is also returned for a control that is no web view and while a
  // retry is pending.
  if (IsAttachedDevTools() || !tools_view)
    return true;
  Browser browser = CurrentBrowser();
  Browser tools_browser = tools_view->CurrentBrowser();
  if (browser && tools_browser) {
    CefWindowInfo info;
    info.windowless_rendering_enabled = 1;
    info.transparent_painting_enabled = transparent_;
    info.parent_window = GetWindow() ? GetWindow()->GetHWND() : nullptr;
    // Passing the tools view's client routes the new browser's frames to that view instead of this
    // one.
    browser->GetHost()->ShowDevTools(info, tools_browser->GetHost()->GetClient(),
                                     CefBrowserSettings(), CefPoint());
    SetDevToolsAttached(true);
    return true;
  }
  if (tools_view->browser_handler_)
    RetryDevToolsAfterCreated(tools_view);
  return true;
}

void CefControl::RetryDevToolsAfterCreated(CefControl* tools_view) {
  // The tools view is captured as a plain pointer, so this flag stands guard for it, while
  // ToWeakCallback covers this control. It is checked again in the posted task because the view
  // can be destroyed between the two.
  std::weak_ptr<tbase::WeakFlag> view_flag = tools_view->GetWeakFlag();
  tools_view->browser_handler_->AddAfterCreateTask(ToWeakCallback([this, tools_view, view_flag] {
    if (view_flag.expired())
      return;
    ThreadRegistry::PostTask(kThreadUI, ToWeakCallback([this, tools_view, view_flag] {
                               if (!view_flag.expired())
                                 AttachDevTools(tools_view);
                             }));
  }));
}

}  // namespace tov_comp
