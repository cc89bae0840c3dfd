#pragma once

// A top-level window shown on the X display: what the window manager core asks of it becomes
// requests on its X window, and window-manager hints (EWMH) where the window manager carries them
// out. Made by CreateDisplayWindow; owned by the window's state and used on its owner thread.

#include "platform/win32/window_back_end.h"

struct _XDisplay;
struct _XGC;

class X11BackEnd : public WindowBackEnd {
 public:
  // `state` owns the back end and outlives it.
  X11BackEnd(HWND handle, const WindowState* state, int depth, void* visual);
  ~X11BackEnd() override;

  void SetVisible(bool visible, bool activate) override;
  void SetBounds(const RECT& rect) override;
  void SetTitle(const std::wstring& title) override;
  void SetIcons(HICON big_icon, HICON small_icon) override;
  void SetShowState(int command) override;
  void StyleChanged() override;
  void BeginMoveResize(LRESULT hit_code, POINT screen_point) override;
  void Present(const WindowState& state, const RECT& dirty) override;
  void ShowCursor(HCURSOR cursor) override;
  void SetPointerGrab(bool grab) override;
  void Activate() override;
  void SetCompositionPoint(POINT client_point) override;

 private:
  unsigned long window_;
  const WindowState* state_;
  int depth_;
  void* visual_;
  _XGC* gc_ = nullptr;
  bool mapped_ = false;
  bool cursor_shown_ = false;
  HCURSOR shown_cursor_ = nullptr;
};
