#pragma once

// The off-screen web view: the engine's frames of the page (and of its popup element) are copied
// into memory bitmaps and blitted when the control paints; the host window's mouse and key
// messages reach the page through a message filter, and focus and visibility follow the
// control. UI thread.

#include "browser/cef_control_base.h"
#include "browser/memory_dc.h"
#include "ui/framework/window.h"

namespace tov_comp {

class CefControl : public CefControlBase, public ui::IUIMessageFilter {
 public:
  CefControl() = default;
  ~CefControl() override;

  void SetTransparentPainting(bool transparent) { transparent_ = transparent; }

  // ui::PlaceHolder and ui::Control.
  void SetWindowAndParent(ui::Window* window, ui::Box* parent, bool init) override;
  void Init() override;
  void SetPos(RECT rect) override;
  void SetFadeVisible(bool visible) override;
  void SetInternalVisible(bool visible) override;
  void Paint(ui::IRenderContext* context, const RECT& paint_rect) override;
  bool HandleEvent(ui::EventArgs& args) override;

  // CefControlBase.
  bool AttachDevTools(ui::Control* view) override;
  void CreateBrowser() override;

  // BrowserHandler::HandlerDelegate.
  void OnPaint(Browser browser,
               cef_paint_element_type_t type,
               const RectList& dirty_rects,
               const std::string* buffer,
               int width,
               int height) override;
  void OnPopupShow(Browser browser, bool show) override;
  void OnPopupSize(Browser browser, const CefRect& rect) override;

  // ui::IUIMessageFilter.
  LRESULT FilterMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  const MemoryDC& view_bitmap() const { return view_dc_; }
  const CefRect& popup_rect() const { return popup_rect_; }

 private:
  // Asks again once the view's next browser exists, unless either control is gone by then.
  void RetryDevToolsAfterCreated(CefControl* tools_view);
  void CopyFrame(MemoryDC& bitmap, const std::string& buffer, int width, int height);
  void SendFocus(bool focused);
  void SendVisible(bool visible);
  // Each answers whether the message was handled.
  bool FilterMouse(UINT message, WPARAM wparam, LPARAM lparam, CefBrowserHost& host);
  bool FilterKey(UINT message, WPARAM wparam, LPARAM lparam, CefBrowserHost& host);
  bool SendMouseWheelEvent(WPARAM wparam, LPARAM lparam, CefBrowserHost& host);
  bool CursorIsInside();
  bool IsInside(POINT point) const;

  MemoryDC view_dc_;
  MemoryDC popup_dc_;
  CefRect popup_rect_;
  bool transparent_ = false;
};

}  // namespace tov_comp
