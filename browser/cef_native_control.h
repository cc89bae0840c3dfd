#pragma once

// The windowed web view: the page has a child window of its own inside the host window, laid over
// the control's rectangle, which paints the page and takes its input itself. The control keeps
// that window's place, size, parent and visibility in step with the framework, passes the focus
// on, and opens the developer tools in a top-level window of their own. UI thread.

#include "browser/cef_control_base.h"
#include "ui/framework/window.h"

namespace tov_comp {

class CefNativeControl : public CefControlBase {
 public:
  CefNativeControl() = default;
  ~CefNativeControl() override;

  // ui::PlaceHolder and ui::Control.
  void SetWindowAndParent(ui::Window* window, ui::Box* parent, bool init) override;
  void Init() override;
  void SetPos(RECT rect) override;
  void SetFadeVisible(bool visible) override;
  void SetInternalVisible(bool visible) override;
  bool HandleEvent(ui::EventArgs& args) override;

  // CefControlBase.
  bool AttachDevTools(ui::Control* view) override;
  void CreateBrowser() override;

 private:
  // Shown with the size it has, or hidden by shrinking it to nothing where it is.
  void ShowBrowserWindow(bool visible);
  void RetryDevToolsAfterCreated();
};

}  // namespace tov_comp
