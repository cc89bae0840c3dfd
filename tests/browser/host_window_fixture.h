#pragma once

// The runtime's fixture with a headless host window on its UI thread: a window without shadow
// at a given place, holding an empty root box for the web view under test.

#include <memory>
#include <string>

#include "platform/win32/headless_windows.h"
#include "platform/win32/window_api.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_update_api.h"
#include "tests/browser/browser_fixture.h"
#include "ui/core/global_manager.h"
#include "ui/framework/box.h"
#include "ui/framework/layout.h"
#include "ui/framework/window.h"
#include "ui/render/render_factory_gdiplus.h"

class HostWindowFixture : public BrowserFixture {
 protected:
  class HostWindow : public ui::Window {
   public:
    HostWindow() { shadow_.SetAttached(false); }
    std::wstring GetWindowClassName() const override { return L"WebViewHost"; }
  };

  // On the UI thread.
  void OpenHostWindow(const RECT& place) {
    UseHeadlessWindows(true);
    ui::GlobalManager::SetRenderFactory(std::make_unique<ui::RenderFactory_GdiPlus>());
    window_ = std::make_unique<HostWindow>();
    window_->AttachWindow(
        window_->Create(nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, false, place));
    root_ = new ui::Box(new ui::Layout);
    window_->AttachRoot(root_);
  }

  void TearDown() override {
    ui_.RunSync([this] {
      if (window_)
        DestroyWindow(window_->GetHWND());
      window_.reset();
      ui::GlobalManager::SetRenderFactory(nullptr);
      UseHeadlessWindows(false);
    });
    BrowserFixture::TearDown();
  }

  void PaintNow() {
    InvalidateRect(window_->GetHWND(), nullptr, FALSE);
    UpdateWindow(window_->GetHWND());
  }

  std::unique_ptr<HostWindow> window_;
  ui::Box* root_ = nullptr;
};
