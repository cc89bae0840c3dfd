// The tool tip window class, registered by InitCommonControls.

#include <map>
#include <memory>

#include "platform/gdiplus/common_controls_api.h"
#include "platform/gdiplus/tool_tip_window.h"
#include "platform/win32/cursor_api.h"
#include "platform/win32/window_style_api.h"

namespace {

// A window's procedure runs on its owner thread only.
thread_local std::map<HWND, std::unique_ptr<ToolTipWindow>> tool_tips;

LRESULT ToolTipProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The object has to exist before the lookup below, so that it handles its own WM_NCCREATE.
  // Messages that arrive earlier find no entry and get the default handling.
  if (message == WM_NCCREATE)
    tool_tips[window] = std::make_unique<ToolTipWindow>(window);
  auto found = tool_tips.find(window);
  if (found == tool_tips.end())
    return DefWindowProcW(window, message, wparam, lparam);
  // Erasing destroys the ToolTipWindow and invalidates the iterator, so this last message goes to
  // the default procedure.
  if (message == WM_NCDESTROY) {
    tool_tips.erase(found);
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return found->second->Handle(message, wparam, lparam);
}

}  // namespace

void InitCommonControls() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  // A class that is already registered is left alone, which makes repeated calls harmless.
  if (GetClassInfoExW(nullptr, TOOLTIPS_CLASSW, &window_class))
    return;
  // Starts from zero again, so nothing the lookup wrote reaches the registration.
  window_class = WNDCLASSEXW{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = ToolTipProcedure;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = TOOLTIPS_CLASSW;
  RegisterClassExW(&window_class);
}
