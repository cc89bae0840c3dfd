#pragma once

// The back end of a window that lives in memory: it keeps the last presented frame and what the
// window asked of a window manager, for tests to read. Owner thread, except the reads, which take
// the window state's lock.

#include "platform/win32/headless_windows.h"
#include "platform/win32/window_back_end.h"

class HeadlessBackEnd : public WindowBackEnd {
 public:
  void SetVisible(bool, bool) override {}
  void SetBounds(const RECT&) override {}
  void SetTitle(const std::wstring&) override {}
  void SetShowState(int command) override;
  void StyleChanged() override {}
  void BeginMoveResize(LRESULT hit_code, POINT screen_point) override;
  void Present(const WindowState& state, const RECT& dirty) override;
  void ShowCursor(HCURSOR cursor) override { shown_cursor_ = cursor; }
  void SetPointerGrab(bool) override {}
  void Activate() override {}
  void SetCompositionPoint(POINT client_point) override;

  // Under the state's lock.
  const PresentedFrame& frame() const { return frame_; }
  const WindowManagerRequests& requests() const { return requests_; }

 private:
  PresentedFrame frame_;
  WindowManagerRequests requests_;
  HCURSOR shown_cursor_ = nullptr;
};
