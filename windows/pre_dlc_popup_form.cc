/*
 * Shows a small popup with download figures near the main window's right edge.
 * PlaceBesideMainWindow finds the main window, creates the popup with it as owner, measures both,
 * moves the popup and only then shows it and fills the texts. The labels are looked up in
 * InitWindow and stay null if the skin lacks them, which ShowLabelText tolerates. After that
 * SetTimeAndSpeed updates two of the texts, while the size label is handed out for direct writing.
 */
#include "windows/pre_dlc_popup_form.h"

#include <algorithm>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "platform/win32/input_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/global_manager.h"
#include "windows/window_names.h"

namespace {

// The gap between the popup and the edges it keeps to, before DPI scaling.
constexpr int kGap = 5;

// The launcher's main window among this process's framework windows, found by its class as the
// system would find it; looking at our own windows also finds it without a display.
ui::Window* LauncherMainWindow() {
  for (ui::Window* window : ui::GlobalManager::GetWindows()) {
    // A window object without a handle is skipped, since its rectangle and ownership could not be
    // used.
    if (window->GetHWND() && window->GetWindowClassName() == launcher_windows::kMainWindowClass)
      return window;
  }
  return nullptr;
}

// The window's rectangle on the screen without its shadow's padding.
RECT VisibleRect(const ui::Window& window) {
  RECT rect{};
  GetWindowRect(window.GetHWND(), &rect);
  if (!window.IsShadowAttached())
    return rect;
  // The shadow is part of the window's rectangle but not of what the user sees. With a left edge
  // at 100, a right edge at 500 and 10 of padding on each side, the visible part runs from 110 to
  // 490.
  RECT padding = window.GetShadowPadding();
  return RECT{rect.left + padding.left, rect.top + padding.top, rect.right - padding.right,
              rect.bottom - padding.bottom};
}

void ShowLabelText(ui::Label* label, const std::wstring& text) {
  if (label)
    label->SetText(text);
}

}  // namespace

void PreDlcPopupForm::Close(UINT code) {
  // The owner is asked for while this window still exists, and gets the keyboard focus back before
  // the popup closes.
  HWND owner = ::GetWindow(GetHWND(), GW_OWNER);
  if (owner && IsWindow(owner))
    ::SetFocus(owner);
  ui::Window::Close(code);
}

void PreDlcPopupForm::InitWindow() {
  size_label_ = dynamic_cast<ui::Label*>(FindControlByName(L"text_dlc_size"));
  time_label_ = dynamic_cast<ui::Label*>(FindControlByName(L"text_dlc_time"));
  speed_label_ = dynamic_cast<ui::Label*>(FindControlByName(L"text_dlc_speed"));
  // Placeholders in the shape of the real figures, visible until the caller's texts replace them.
  ShowLabelText(size_label_, L"(0.00GB/0.00GB)");
  ShowLabelText(time_label_, L"00:00:00");
  ShowLabelText(speed_label_, L"0.00MB/S");
}

bool PreDlcPopupForm::PlaceBesideMainWindow(const RECT& anchor,
                                            const std::wstring& size_text,
                                            const std::wstring& time_text,
                                            const std::wstring& speed_text) {
  DCHECK_CURRENTLY_ON(kThreadUI);
  ui::Window* main_window = LauncherMainWindow();
  if (!main_window)
    return false;
  if (!Create(main_window->GetHWND(), L"PreDlcPopupForm", WS_POPUP, 0, true, RECT{0, 0, 0, 0}))
    return false;
  ::SetFocus(GetHWND());
  RECT popup = VisibleRect(*this);
  RECT main_rect = VisibleRect(*main_window);
  int gap = ui::DpiScale::GetInstance().ScaleInt(kGap);
  int width = popup.right - popup.left;
  int height = popup.bottom - popup.top;
  // Right-aligned inside the main window: with its right edge at 1400, a width of 200 and a gap of
  // 5, x is 1195. A negative result becomes 0.
  int x = std::max(0, static_cast<int>(main_rect.right) - width - gap);
  // The popup's bottom ends one gap above the anchor. With the main window's top at 100,
  // anchor.top 600, a gap of 5 and a height of 80, y is 615.
  int y = std::max(0, static_cast<int>(main_rect.top + anchor.top) - gap - height);
  MoveWindow(GetHWND(), x, y, width, height, FALSE);
  ShowWindow(true, true);
  // The texts come after Create because the labels do not exist before it and InitWindow would
  // overwrite them with its placeholders.
  ShowLabelText(size_label_, size_text);
  ShowLabelText(time_label_, time_text);
  ShowLabelText(speed_label_, speed_text);
  return true;
}

void PreDlcPopupForm::SetTimeAndSpeed(const std::wstring& time_text,
                                      const std::wstring& speed_text) {
  ShowLabelText(time_label_, time_text);
  ShowLabelText(speed_label_, speed_text);
}
