/*
 * Carries out show commands by changing the window's state flags, telling its back end and sending
 * the messages that go with the change. ShowManagedWindow looks up the state, hands child windows
 * to ShowChildWindow and gives the rest to ShowWithState, whose helpers make the window visible,
 * save the restore rectangle, set the flags and then place it. Window procedures run inside these
 * messages and may destroy the window, so IsWindow is asked between steps. The shared pointer held
 * by the entry point keeps the state alive meanwhile.
 */
#include <memory>

#include "platform/win32/child_windows.h"
#include "platform/win32/focus_state.h"
#include "platform/win32/managed_windows.h"
#include "platform/win32/message_params.h"
#include "platform/win32/window_placement.h"
#include "platform/win32/window_state_access.h"
#include "platform/win32/window_style_api.h"

namespace {

constexpr UINT kKeepPlace = SWP_NOMOVE | SWP_NOSIZE;

// Compares extents, not positions: {0, 0, 100, 50} and {20, 20, 120, 70} are both 100 by 50.
bool SameSize(const RECT& a, const RECT& b) {
  return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

// Both flags may be set at once: that is a maximized window which was then minimized.
void SetFlags(WindowState& state, bool minimized, bool maximized) {
  std::lock_guard<std::mutex> hold(state.lock);
  state.minimized = minimized;
  state.maximized = maximized;
}

// Keeps the rectangle to come back to, unless the window is already away from it.
void KeepRestoreRect(WindowState& state) {
  // Has to run before SetFlags, or the new flags would stop the save. Maximizing and then
  // minimizing saves once, so the normal rectangle is not replaced by the maximized one.
  if (state.minimized || state.maximized)
    return;
  std::lock_guard<std::mutex> hold(state.lock);
  state.restore_rect = state.rect;
}

void Activate(HWND window, const WindowState& state) {
  if (!(state.ex_style & WS_EX_NOACTIVATE))
    ActivateWindow(window);
}

void Show(HWND window, WindowState& state, bool activate) {
  // A window already visible gets neither WM_SHOWWINDOW nor a placement, only the activation if
  // asked for.
  if (!state.visible) {
    SendMessageW(window, WM_SHOWWINDOW, TRUE, 0);
    if (!IsWindow(window))
      return;
    PlaceForShowState(window, state, state.rect,
                      SWP_SHOWWINDOW | kKeepPlace | (activate ? 0 : SWP_NOACTIVATE));
  }
  if (activate && IsWindow(window))
    Activate(window, state);
}

// Takes a rectangle for a new show state; WM_SIZE tells the new state even when the size stays.
void TakeShowStateRect(HWND window, WindowState& state, const RECT& rect) {
  // Compared before placing, because the placement changes state.rect and the two would then be
  // equal.
  bool same_size = SameSize(rect, state.rect);
  // With a new size the placement has already sent WM_SIZE. Minimizing leaves state.rect alone, so
  // restoring an 800 by 600 window finds the same size and needs the message below.
  if (!PlaceForShowState(window, state, rect, SWP_NOACTIVATE) || !same_size)
    return;
  SendMessageW(window, WM_SIZE, SizeKindOf(state),
               PackWords(rect.right - rect.left, rect.bottom - rect.top));
}

void Minimize(HWND window, WindowState& state, bool activate) {
  Show(window, state, false);
  if (state.minimized || !IsWindow(window))
    return;
  KeepRestoreRect(state);
  // The maximized flag is carried over, since Restore reads it to decide where the window goes
  // back to.
  SetFlags(state, true, state.maximized);
  if (state.back_end)
    state.back_end->SetShowState(SW_MINIMIZE);
  SendMessageW(window, WM_SIZE, SIZE_MINIMIZED, 0);
  if (!activate)
    ReleaseInputOf(window);
}

void Maximize(HWND window, WindowState& state) {
  Show(window, state, false);
  // A window minimized from maximized has both flags set and must go on; one that is plainly
  // maximized stops here, without activation.
  if ((state.maximized && !state.minimized) || !IsWindow(window))
    return;
  KeepRestoreRect(state);
  // The flags change before the placement because SizeKindOf derives the WM_SIZE kind from them.
  SetFlags(state, false, true);
  if (state.back_end)
    state.back_end->SetShowState(SW_MAXIMIZE);
  TakeShowStateRect(window, state, MaximizedRect(window, state));
  if (IsWindow(window))
    Activate(window, state);
}

void Restore(HWND window, WindowState& state) {
  Show(window, state, false);
  if (!IsWindow(window))
    return;
  if (state.minimized || state.maximized) {
    // A minimized window that was maximized comes back maximized.
    bool back_to_maximized = state.minimized && state.maximized;
    // With both flags set this leaves only maximized and takes MaximizedRect; with one set it
    // clears both and takes restore_rect.
    SetFlags(state, false, back_to_maximized);
    if (state.back_end)
      state.back_end->SetShowState(SW_RESTORE);
    RECT rect = back_to_maximized ? MaximizedRect(window, state) : state.restore_rect;
    TakeShowStateRect(window, state, rect);
  }
  if (IsWindow(window))
    Activate(window, state);
}

BOOL ShowWithState(HWND window, WindowState& state, int command) {
  // Read before the command runs, since the answer is the visibility from before it.
  BOOL was_visible = state.visible ? TRUE : FALSE;
  switch (command) {
    case SW_HIDE:
      if (!was_visible)
        return FALSE;
      SendMessageW(window, WM_SHOWWINDOW, FALSE, 0);
      if (IsWindow(window))
        PlaceForShowState(window, state, state.rect, SWP_HIDEWINDOW | kKeepPlace | SWP_NOACTIVATE);
      return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      Minimize(window, state, false);
      return was_visible;
    case SW_SHOWMINIMIZED:
      Minimize(window, state, true);
      return was_visible;
    case SW_SHOWMAXIMIZED:
      Maximize(window, state);
      return was_visible;
    case SW_RESTORE:
    case SW_NORMAL:
      Restore(window, state);
      return was_visible;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      Show(window, state, false);
      return was_visible;
    // SW_SHOW and unlisted commands show and activate; a minimized window stays minimized.
    default:
      Show(window, state, true);
      return was_visible;
  }
}

}  // namespace

// No value means the handle has no state here; FALSE with the last error set means the window
// belongs to another thread.
std::optional<BOOL> ShowManagedWindow(HWND window, int command) {
  if (!FindWindowState(window))
    return std::nullopt;
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state)
    return FALSE;
  if (state->parent)
    return ShowChildWindow(window, *state, command);
  return ShowWithState(window, *state, command);
}

std::optional<BOOL> ManagedWindowVisible(HWND window) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state)
    return std::nullopt;
  return ChildVisibleOnScreen(*state) ? TRUE : FALSE;
}

std::optional<BOOL> ManagedWindowIconic(HWND window) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state)
    return std::nullopt;
  std::lock_guard<std::mutex> hold(state->lock);
  return state->minimized ? TRUE : FALSE;
}

std::optional<BOOL> SetManagedForegroundWindow(HWND window) {
  if (!FindWindowState(window))
    return std::nullopt;
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state)
    return FALSE;
  if (state->back_end)
    state->back_end->Activate();
  // Calls ActivateWindow directly, so WS_EX_NOACTIVATE does not hold it back as it does in
  // Activate.
  ActivateWindow(window);
  return TRUE;
}
