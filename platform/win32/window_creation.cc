/*
 * Creates top-level windows and prepares them for destruction. CreateTopLevelWindow builds the
 * state, gets a handle from the display or the window table, sends the creation messages, reports
 * size and position, and finally shows the window. Handlers run in between and may destroy the
 * window, so the handle is checked again before it is shown or returned.
 * PrepareTopLevelDestruction is the first part of DestroyWindow for windows with a state, and
 * comes before WM_DESTROY.
 */
#include "platform/win32/window_creation.h"

#include <algorithm>

#include "platform/win32/focus_state.h"
#include "platform/win32/managed_windows.h"
#include "platform/win32/message_params.h"
#include "platform/win32/monitor_list.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_placement.h"
#include "platform/win32/window_state_access.h"
#include "platform/win32/window_style_api.h"

namespace {

// These bits are kept out of the stored style. WS_DISABLED becomes the enabled flag, and
// ShowInitially reads the other three from the original style.
constexpr DWORD kStateBits = WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE;

// CW_USEDEFAULT: the primary work area's corner, and three quarters of its size.
RECT InitialRect(const CREATESTRUCTW& create) {
  MonitorRecord primary = NearestMonitor(RECT{0, 0, 1, 1});
  int x = create.x, y = create.y, width = create.cx, height = create.cy;
  // x alone decides about the position: when it is the default, the given y is ignored. The width
  // decides about the height in the same way, so a work area of 1920 by 1040 gives 1440 by 780.
  if (x == CW_USEDEFAULT) {
    x = primary.work.left;
    y = primary.work.top;
  }
  if (width == CW_USEDEFAULT) {
    width = (primary.work.right - primary.work.left) * 3 / 4;
    height = (primary.work.bottom - primary.work.top) * 3 / 4;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);
  return RECT{x, y, x + width, y + height};
}

std::shared_ptr<WindowState> MakeState(const WNDCLASSEXW& window_class,
                                       const CREATESTRUCTW& create) {
  auto state = std::make_shared<WindowState>();
  state->style = static_cast<DWORD>(create.style) & ~kStateBits;
  state->ex_style = create.dwExStyle;
  state->enabled = !(static_cast<DWORD>(create.style) & WS_DISABLED);
  state->class_style = window_class.style;
  state->class_cursor = static_cast<HCURSOR>(window_class.hCursor);
  state->owner = create.hwndParent;
  state->title = create.lpszName ? create.lpszName : L"";
  state->rect = InitialRect(create);
  state->restore_rect = state->rect;
  return state;
}

HWND Enter(const WindowTable::Entry& entry, const CREATESTRUCTW& create) {
  const RECT& rect = entry.state->rect;
  if (DisplayAvailable() && !HeadlessWindowsInUse()) {
    return CreateDisplayWindow(entry, create.lpszName, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top);
  }
  // The headless back end is made from the handle, so the table entry comes first and the back end
  // is attached to the shared state afterwards.
  HWND window = WindowTable::Get().Add(entry);
  entry.state->back_end = CreateHeadlessBackEnd(window);
  return window;
}

// WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE; false when the window is gone.
bool RunCreationMessages(HWND window, WindowState& state, CREATESTRUCTW& create) {
  MINMAXINFO info = QueryMinMaxInfo(window, state);
  // std::clamp needs its upper bound to be no less than the lower one, so the minimum wins where
  // the two conflict. A width of 100 with a minimum of 200 and a maximum of 150 becomes 200.
  LONG width = std::clamp<LONG>(state.rect.right - state.rect.left, info.ptMinTrackSize.x,
                                std::max(info.ptMaxTrackSize.x, info.ptMinTrackSize.x));
  LONG height = std::clamp<LONG>(state.rect.bottom - state.rect.top, info.ptMinTrackSize.y,
                                 std::max(info.ptMaxTrackSize.y, info.ptMinTrackSize.y));
  state.rect.right = state.rect.left + width;
  state.rect.bottom = state.rect.top + height;
  state.restore_rect = state.rect;
  // Writes the final numbers back, so that WM_NCCREATE and WM_CREATE handlers see real sizes
  // instead of CW_USEDEFAULT.
  create.x = state.rect.left;
  create.y = state.rect.top;
  create.cx = width;
  create.cy = height;
  LPARAM create_param = reinterpret_cast<LPARAM>(&create);
  // The size query above already reached the window's procedure, which may have destroyed it.
  if (!IsWindow(window))
    return false;
  if (!SendMessageW(window, WM_NCCREATE, 0, create_param)) {
    // Refused before it was made: nothing more is said to it.
    WindowTable::Get().Remove(window);
    ForgetWindow(window);
    return false;
  }
  RECT client = state.rect;
  SendMessageW(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  if (SendMessageW(window, WM_CREATE, 0, create_param) == -1) {
    DestroyWindow(window);
    return false;
  }
  return IsWindow(window);
}

void ShowInitially(HWND window, DWORD style) {
  if (!(style & WS_VISIBLE))
    return;
  // Maximised wins when both bits are set. Without WS_VISIBLE neither is acted on here.
  int command = SW_SHOW;
  if (style & WS_MAXIMIZE)
    command = SW_SHOWMAXIMIZED;
  else if (style & WS_MINIMIZE)
    command = SW_SHOWMINIMIZED;
  ShowManagedWindow(window, command);
}

std::vector<HWND> OwnedWindows(HWND owner) {
  std::vector<HWND> owned;
  // Looks only at the calling thread's windows, the ones DestroyWindow would accept. They are
  // gathered in a list first because destroying them changes the table.
  for (HWND window : WindowTable::Get().WindowsOfThread(GetCurrentThreadId())) {
    std::shared_ptr<WindowState> state = FindWindowState(window);
    if (state && state->owner == owner)
      owned.push_back(window);
  }
  return owned;
}

}  // namespace

HWND CreateTopLevelWindow(WindowTable::Entry entry,
                          const WNDCLASSEXW& window_class,
                          CREATESTRUCTW create) {
  entry.state = MakeState(window_class, create);
  HWND window = Enter(entry, create);
  if (!window)
    return nullptr;
  // This reference keeps the state alive for the WM_MOVE coordinates even if the WM_SIZE handler
  // destroys the window.
  std::shared_ptr<WindowState> state = entry.state;
  if (!RunCreationMessages(window, *state, create))
    return nullptr;
  SendMessageW(window, WM_SIZE, SIZE_RESTORED, PackWords(create.cx, create.cy));
  SendMessageW(window, WM_MOVE, 0, PackWords(state->rect.left, state->rect.top));
  if (!IsWindow(window))
    return nullptr;
  ShowInitially(window, static_cast<DWORD>(create.style));
  return IsWindow(window) ? window : nullptr;
}

void PrepareTopLevelDestruction(HWND window, WindowState& state) {
  // Each owned window goes through the whole of DestroyWindow, so windows that it owns in turn are
  // destroyed before it.
  for (HWND owned : OwnedWindows(window))
    DestroyWindow(owned);
  if (state.visible) {
    {
      // The lock covers only the flag and is released before the back end is called.
      std::lock_guard<std::mutex> hold(state.lock);
      state.visible = false;
    }
    if (state.back_end)
      state.back_end->SetVisible(false, false);
  }
  ReleaseInputOf(window);
}
