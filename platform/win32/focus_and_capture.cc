/*
 * Keeps the active, focus and capture windows of the calling thread, plus one foreground window
 * shared by all threads, and sends the messages that go with a change. Activation drives focus:
 * ActivateWindow ends in MoveFocus, and SetFocus activates the top-level window first. The new
 * window is stored before messages go out, because a window procedure may query this state or
 * change it again from inside SendMessageW.
 */
#include <atomic>
#include <memory>

#include "platform/win32/child_windows.h"
#include "platform/win32/focus_state.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_state_access.h"
#include "platform/win32/window_style_api.h"

namespace {

thread_local HWND active_window = nullptr;
thread_local HWND focus_window = nullptr;
thread_local HWND capture_window = nullptr;
std::atomic<HWND> foreground_window{nullptr};

void MoveFocus(HWND window) {
  HWND previous = focus_window;
  if (previous == window)
    return;
  // Stored before WM_KILLFOCUS goes out, so that GetFocus in its handler already answers the new
  // window.
  focus_window = window;
  if (previous && IsWindow(previous))
    SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have moved the focus elsewhere; that nested call sent its own
  // messages, and a WM_SETFOCUS from here would be out of date.
  if (window && focus_window == window)
    SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

void Deactivate(HWND window, HWND next) {
  SendMessageW(window, WM_NCACTIVATE, FALSE, 0);
  SendMessageW(window, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next));
}

bool CanTakeInput(HWND window) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  return state && state->enabled;
}

}  // namespace

void ActivateWindow(HWND window) {
  if (window && !CanTakeInput(window))
    return;
  HWND previous = active_window;
  if (previous == window) {
    // An active window that is activated again takes the focus only when no window has it, so a
    // focused child keeps it.
    if (window && !focus_window)
      MoveFocus(window);
    return;
  }
  active_window = window;
  if (previous && IsWindow(previous))
    Deactivate(previous, window);
  if (!window) {
    MoveFocus(nullptr);
    HWND expected = previous;
    // Cleared only while it still names the window that was active here; another thread may have
    // put its own window in front.
    foreground_window.compare_exchange_strong(expected, nullptr);
    return;
  }
  foreground_window = window;
  SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
  SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
  // The handlers above may have activated another window, which then keeps the focus.
  if (active_window == window)
    MoveFocus(window);
}

// The window that takes over when an owned window lets go: its owner, when it can.
HWND Successor(HWND window) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  HWND owner = state ? state->owner : nullptr;
  std::shared_ptr<WindowState> owner_state = OwnWindowState(owner);
  if (!owner_state || !owner_state->visible || !owner_state->enabled)
    return nullptr;
  return owner;
}

void ReleaseInputOf(HWND window) {
  if (capture_window == window)
    ReleaseCapture();
  if (focus_window == window)
    MoveFocus(nullptr);
  if (active_window == window)
    ActivateWindow(Successor(window));
}

HWND SetFocus(HWND window) {
  HWND previous = focus_window;
  if (!window) {
    MoveFocus(nullptr);
    return previous;
  }
  if (!CanTakeInput(window))
    return nullptr;
  // A child window takes the focus inside its top-level window, which is activated.
  HWND top = TopLevelWindowOf(window);
  if (active_window != top) {
    ActivateWindow(top);
    // Activation has already focused a top-level window. If it was refused or a handler undid it,
    // the child must not take the focus.
    if (top == window || active_window != top)
      return previous;
  }
  MoveFocus(window);
  return previous;
}

HWND GetFocus() {
  return focus_window;
}

HWND GetActiveWindow() {
  return active_window;
}

HWND GetForegroundWindow() {
  return foreground_window;
}

HWND SetCapture(HWND window) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state)
    return nullptr;
  HWND previous = capture_window;
  if (previous == window)
    return previous;
  capture_window = window;
  if (previous) {
    if (std::shared_ptr<WindowState> old = OwnWindowState(previous); old && old->back_end)
      old->back_end->SetPointerGrab(false);
    SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  }
  if (state->back_end)
    state->back_end->SetPointerGrab(true);
  return previous;
}

BOOL ReleaseCapture() {
  HWND previous = capture_window;
  if (!previous)
    return TRUE;
  // Cleared before the message, so a handler that calls ReleaseCapture again returns at once.
  capture_window = nullptr;
  if (std::shared_ptr<WindowState> state = OwnWindowState(previous); state && state->back_end)
    state->back_end->SetPointerGrab(false);
  SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  return capture_window;
}
