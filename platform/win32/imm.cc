#include "platform/win32/imm_api.h"

#include "platform/win32/window_back_end.h"
#include "platform/win32/window_state.h"
#include "platform/win32/window_state_access.h"

// The context of a window is the window itself; the input method learns the position through
// the window's back end.

HIMC ImmGetContext(HWND window) {
  return IsWindow(window) ? reinterpret_cast<HIMC>(window) : nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC context) {
  return context ? TRUE : FALSE;
}

BOOL ImmSetCompositionWindow(HIMC context, COMPOSITIONFORM* form) {
  if (!context || !form)
    return FALSE;
  std::shared_ptr<WindowState> state = OwnWindowState(reinterpret_cast<HWND>(context));
  if (!state)
    return FALSE;
  // The default places the composition where the input method likes; a rectangle's point is
  // where composing starts, as with a point alone.
  if ((form->dwStyle & (CFS_POINT | CFS_RECT)) && state->back_end)
    state->back_end->SetCompositionPoint(form->ptCurrentPos);
  return TRUE;
}
