#pragma once

// The back end of a child window: it has no place of its own to be shown, so its pixels are shown
// over its parent's, and the cursor, the pointer grab and activation are its top-level window's.
// The rectangles it is given are in the parent's client coordinates. Owner thread.

#include "platform/win32/window_back_end.h"

class ChildBackEnd : public WindowBackEnd {
 public:
  ChildBackEnd(HWND window, const RECT& rect) : window_(window), rect_(rect) {}

  void SetVisible(bool visible, bool activate) override;
  void SetBounds(const RECT& rect) override;
  void SetTitle(const std::wstring&) override {}
  void SetShowState(int) override {}
  void StyleChanged() override {}
  void BeginMoveResize(LRESULT, POINT) override {}
  void Present(const WindowState& state, const RECT& dirty) override;
  void ShowCursor(HCURSOR cursor) override;
  void SetPointerGrab(bool grab) override;
  void Activate() override;

 private:
  // The parent paints again where the child was.
  void UncoverParent();
  WindowBackEnd* TopLevelBackEnd();

  HWND window_;
  RECT rect_;
};
