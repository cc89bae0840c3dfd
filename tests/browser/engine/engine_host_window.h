#pragma once

// A headless window on the test's UI thread that holds one web view at a fixed place, for the
// tests that paint and click real pages.

#include <memory>
#include <string>

#include "browser/cef_control.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/window_api.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_update_api.h"
#include "ui/core/global_manager.h"
#include "ui/framework/box.h"
#include "ui/framework/layout.h"
#include "ui/framework/window.h"
#include "ui/render/render_factory_gdiplus.h"

namespace test {

class EngineHostWindow : public ui::Window {
 public:
  EngineHostWindow() { shadow_.SetAttached(false); }
  std::wstring GetWindowClassName() const override { return L"EngineHostWindow"; }

  // On the UI thread: a 200 x 150 window with the view at place, loading url.
  static std::unique_ptr<EngineHostWindow> Open(tov_comp::CefControl* view,
                                                const RECT& place,
                                                const std::string& url) {
    UseHeadlessWindows(true);
    ui::GlobalManager::SetRenderFactory(std::make_unique<ui::RenderFactory_GdiPlus>());
    auto window = std::make_unique<EngineHostWindow>();
    window->AttachWindow(
        window->Create(nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, false, RECT{0, 0, 200, 150}));
    auto* root = new ui::Box(new ui::Layout);
    window->AttachRoot(root);
    view->SetFixedWidth(place.right - place.left, false, false);
    view->SetFixedHeight(place.bottom - place.top, false);
    view->SetMargin({place.left, place.top, 0, 0}, false);
    root->Add(view);
    view->LoadURL(url);
    UpdateWindow(window->GetHWND());
    return window;
  }

  // On the UI thread.
  static void Close(std::unique_ptr<EngineHostWindow>& window) {
    DestroyWindow(window->GetHWND());
    window.reset();
    ui::GlobalManager::SetRenderFactory(nullptr);
    UseHeadlessWindows(false);
  }
};

}  // namespace test
