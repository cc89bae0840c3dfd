/*
 * Answers the text engine's window requests by passing them to the owning rich edit, its ScrollBar
 * controls or Win32. The engine's scroll ranges are turned into overflow beyond the client
 * rectangle, and a bar with no overflow is reset and hidden. Repaint rectangles are shifted by the
 * rich edit's scroll offset before they reach the window. Timer and capture requests also set a
 * host flag, while several other callbacks do no more than report success.
 */
#include <algorithm>

#include "platform/win32/input_api.h"
#include "platform/win32/window_geometry_api.h"
#include "ui/controls/rich_edit.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/txt_win_host.h"
#include "ui/framework/rect_geometry.h"
#include "ui/framework/window.h"

// What the engine asks of the window: the device context, scroll bars, repainting, caret,
// timers, capture, focus and the cursor, all through the rich edit.

namespace ui {

HWND CTxtWinHost::OwnerWindow() const {
  Window* window = owner_ ? owner_->GetWindow() : nullptr;
  return window ? window->GetHWND() : nullptr;
}

HDC CTxtWinHost::TxGetDC() {
  return owner_->GetWindowDC();
}

// Releases nothing: the DC came from the rich edit's GetWindowDC, and the engine is only told that
// the call succeeded.
INT CTxtWinHost::TxReleaseDC(HDC) {
  return 1;
}

// The rich edit shows and hides its bars by their range.
BOOL CTxtWinHost::TxShowScrollBar(INT, BOOL) {
  return TRUE;
}

// The early return on a zero range keeps repeated calls from hiding and placing the same bar
// again.
void CTxtWinHost::ClearBarRange(ScrollBar* bar) {
  if (!bar || bar->GetScrollRange() == 0)
    return;
  bar->SetScrollRange(0);
  bar->SetScrollPos(0);
  bar->SetVisible(false);
  bar->SetPos(bar->GetPos());
}

BOOL CTxtWinHost::TxEnableScrollBar(INT bars, INT arrows) {
  // Other arrow states leave the ranges alone, but the rich edit's rectangle is applied again in
  // every case.
  if (arrows == ESB_DISABLE_BOTH) {
    if (bars == SB_VERT || bars == SB_BOTH)
      ClearBarRange(owner_->GetVerticalScrollBar());
    if (bars == SB_HORZ || bars == SB_BOTH)
      ClearBarRange(owner_->GetHorizontalScrollBar());
  }
  owner_->SetPos(owner_->GetPos());
  return TRUE;
}

BOOL CTxtWinHost::TxSetScrollRange(INT bar, LONG minimum, INT maximum, BOOL) {
  bool vertical = bar == SB_VERT;
  ScrollBar* scroll_bar =
      vertical ? owner_->GetVerticalScrollBar() : owner_->GetHorizontalScrollBar();
  if (!scroll_bar || (bar != SB_VERT && bar != SB_HORZ))
    return TRUE;
  int64_t view =
      vertical ? client_rect_.bottom - client_rect_.top : client_rect_.right - client_rect_.left;
  // The bar's range is what does not fit in the view: 0 to 500 in a client height of 200 gives
  // 300. The 64-bit sum keeps extreme limits from overflowing.
  int64_t overflow = static_cast<int64_t>(maximum) - minimum - view;
  if (overflow <= 0) {
    ClearBarRange(scroll_bar);
    return TRUE;
  }
  bool had_range = scroll_bar->GetScrollRange() != 0;
  scroll_bar->SetScrollRange(overflow);
  // Only the step from no range to some range applies the rich edit's rectangle again; later
  // changes in length skip that work.
  if (!had_range)
    owner_->SetPos(owner_->GetPos());
  return TRUE;
}

BOOL CTxtWinHost::TxSetScrollPos(INT bar, INT position, BOOL) {
  ScrollBar* scroll_bar = bar == SB_VERT   ? owner_->GetVerticalScrollBar()
                          : bar == SB_HORZ ? owner_->GetHorizontalScrollBar()
                                           : nullptr;
  if (!scroll_bar || scroll_bar->GetScrollPos() == position)
    return TRUE;
  // With a range of 300, a request for 350 is stored as 300 and a negative one as 0.
  scroll_bar->SetScrollPos(std::clamp<int64_t>(position, 0, scroll_bar->GetScrollRange()));
  scroll_bar->SetPos(scroll_bar->GetPos());
  return TRUE;
}

void CTxtWinHost::TxInvalidateRect(const RECT* rect, BOOL) {
  Window* window = owner_->GetWindow();
  if (!window)
    return;
  // With a vertical offset of 40, a rectangle whose top is 100 is invalidated from 60. A null
  // rectangle stands for the whole client rectangle.
  SIZE offset = owner_->GetScrollOffset();
  // The window posts a paint to itself as well when it is layered.
  window->Invalidate(MovedRect(rect ? *rect : client_rect_, -offset.cx, -offset.cy));
}

void CTxtWinHost::TxViewChange(BOOL) {}

BOOL CTxtWinHost::TxCreateCaret(HBITMAP, INT width, INT height) {
  owner_->SetCaretSize(width, height);
  return TRUE;
}

// The rich edit blinks its own caret.
BOOL CTxtWinHost::TxShowCaret(BOOL) {
  return TRUE;
}

BOOL CTxtWinHost::TxSetCaretPos(INT x, INT y) {
  owner_->SetCaretPos(x, y);
  // The caret is shown only for an empty selection, so the engine is asked for the current one
  // each time the caret moves.
  CHARRANGE selection = {0, 0};
  owner_->TxSendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection), nullptr);
  owner_->ShowCaret(selection.cpMin == selection.cpMax);
  return TRUE;
}

BOOL CTxtWinHost::TxSetTimer(UINT id, UINT timeout) {
  SetHostFlag(kFlagTimer, true);
  owner_->SetTimer(id, timeout);
  return TRUE;
}

void CTxtWinHost::TxKillTimer(UINT id) {
  owner_->KillTimer(id);
  SetHostFlag(kFlagTimer, false);
}

void CTxtWinHost::TxScrollWindowEx(INT, INT, const RECT*, const RECT*, HRGN, RECT*, UINT) {}

void CTxtWinHost::TxSetCapture(BOOL capture) {
  if (capture)
    SetCapture(OwnerWindow());
  else
    ReleaseCapture();
  // Set after the Win32 call, so code that runs inside it on WM_CAPTURECHANGED still sees the old
  // flag.
  SetHostFlag(kFlagCaptured, capture != FALSE);
}

void CTxtWinHost::TxSetFocus() {
  owner_->SetFocus();
}

void CTxtWinHost::TxSetCursor(HCURSOR cursor, BOOL) {
  SetCursor(cursor);
}

BOOL CTxtWinHost::TxScreenToClient(POINT* point) {
  return ScreenToClient(OwnerWindow(), point);
}

BOOL CTxtWinHost::TxClientToScreen(POINT* point) {
  return ClientToScreen(OwnerWindow(), point);
}

HRESULT CTxtWinHost::TxActivate(LONG*) {
  return S_OK;
}

HRESULT CTxtWinHost::TxDeactivate(LONG) {
  return S_OK;
}

}  // namespace ui
