/*
 * Supplies a window class that logs its messages and a fixture that owns such windows for one
 * test. HandleMessage and OnFinalMessage write to the same log before handing on to ui::Window, so
 * the log keeps the order of arrival. SetUp turns on headless mode and installs the render factory
 * before a window is made, and TearDown undoes both after the windows are gone.
 */
#pragma once

// Framework windows with real handles, made headless so that a test drives them alone: the
// window notes every message it is handed, and the fixture pumps the thread's queue.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/win32/headless_windows.h"
#include "platform/win32/window_api.h"
#include "platform/win32/window_style_api.h"
#include "ui/core/global_manager.h"
#include "ui/framework/window.h"
#include "ui/render/render_factory_gdiplus.h"

namespace test {

// Stands for OnFinalMessage in a window's message log.
constexpr UINT kFinalMessage = 0xFFFFFFFF;

class NotingWindow : public ui::Window {
 public:
  NotingWindow() { shadow_.SetAttached(false); }

  std::wstring GetWindowClassName() const override { return L"NotingWindow"; }
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    messages.push_back(message);
    // The log holds message numbers alone, so the code carried by a close is kept separately.
    if (message == WM_CLOSE)
      close_codes.push_back(wparam);
    return ui::Window::HandleMessage(message, wparam, lparam);
  }
  void OnFinalMessage(HWND window) override {
    messages.push_back(kFinalMessage);
    ui::Window::OnFinalMessage(window);
  }

  // Makes the system window and binds it.
  HWND Make(const RECT& rect, bool layered = false, HWND owner = nullptr) {
    HWND window = Create(owner, L"noting", WS_POPUP | WS_VISIBLE, 0, layered, rect);
    if (window)
      AttachWindow(window);
    return window;
  }

  void SetShadowPadding(bool attached, const RECT& padding) {
    shadow_.SetAttached(attached);
    shadow_.SetPadding(padding);
  }

  HWND ToolTip() const { return tool_tip_; }

  size_t Count(UINT message) const {
    size_t count = 0;
    for (UINT seen : messages)
      count += seen == message ? 1 : 0;
    return count;
  }

  std::vector<UINT> messages;
  std::vector<WPARAM> close_codes;
};

class HeadlessWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessWindows(true);
    ui::GlobalManager::SetRenderFactory(std::make_unique<ui::RenderFactory_GdiPlus>());
  }

  void TearDown() override {
    for (auto& window : windows_) {
      // A test may already have destroyed its window, so the handle is checked first.
      if (window->GetHWND() && IsWindow(window->GetHWND()))
        DestroyWindow(window->GetHWND());
    }
    windows_.clear();
    // Empties the thread's queue so that leftover messages do not reach the next test.
    PumpMessages();
    SetHeadlessMonitors({});
    ui::GlobalManager::SetRenderFactory(nullptr);
    UseHeadlessWindows(false);
  }

  // The fixture keeps ownership. The pointer stays valid as more windows are added, because the
  // vector moves the unique_ptrs and not the windows.
  NotingWindow* NewWindow(const RECT& rect, bool layered = false, HWND owner = nullptr) {
    windows_.push_back(std::make_unique<NotingWindow>());
    NotingWindow* window = windows_.back().get();
    EXPECT_NE(nullptr, window->Make(rect, layered, owner));
    return window;
  }

  static void PumpMessages() {
    MSG message{};
    // PeekMessageW does not wait, so the loop ends once the queue is empty; messages posted during
    // a dispatch are handled too.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  std::vector<std::unique_ptr<NotingWindow>> windows_;
};

}  // namespace test
