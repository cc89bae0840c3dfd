#pragma once

// What a top-level window asks of the place it is shown: the display (X11) or memory (headless).
// The window manager keeps the state (window_state.h) and calls these after each change; the
// back end reports what happens to the window through the input routes (window_input.h). Owner
// thread only.

#include <memory>
#include <string>

#include "platform/win32/cursor_api.h"
#include "platform/win32/icon_api.h"
#include "platform/win32/window_api.h"

struct WindowState;

class WindowBackEnd {
 public:
  virtual ~WindowBackEnd() = default;

  // Mapped or unmapped; `activate` asks for the focus as well.
  virtual void SetVisible(bool visible, bool activate) = 0;
  // The window rectangle in screen coordinates.
  virtual void SetBounds(const RECT& rect) = 0;
  virtual void SetTitle(const std::wstring& title) = 0;
  // SW_MINIMIZE, SW_MAXIMIZE or SW_RESTORE, as the window manager is asked for them.
  virtual void SetShowState(int command) = 0;
  // The style bits changed (topmost, tool window, layered).
  virtual void StyleChanged() = 0;
  // A caption drag (HTCAPTION) or a resize border (HTLEFT ... HTBOTTOMRIGHT) pressed at a screen
  // point, for the window manager to carry out.
  virtual void BeginMoveResize(LRESULT hit_code, POINT screen_point) = 0;
  // The state's pixels changed within `dirty` (client coordinates); show them.
  virtual void Present(const WindowState& state, const RECT& dirty) = 0;
  virtual void ShowCursor(HCURSOR cursor) = 0;
  // While captured, mouse events outside the window still reach it.
  virtual void SetPointerGrab(bool grab) = 0;
  // Asks for the keyboard focus and raises the window.
  virtual void Activate() = 0;
  // Where the input method shows the text being composed, in client coordinates.
  virtual void SetCompositionPoint(POINT) {}
  // The window's large and small icons changed (either may be null).
  virtual void SetIcons(HICON, HICON) {}
};

// The back end for a new top-level window: on the display when it is open and headless windows
// were not asked for, else in memory. `handle` is the table's handle for a headless window and
// null for a display window, which gets its X id as handle (returned through `handle`).
std::unique_ptr<WindowBackEnd> CreateHeadlessBackEnd(HWND window);
