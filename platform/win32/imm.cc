#include "platform/win32/imm_api.h"

// The context of a window is the window itself; the input method learns the position through
// the window's back end.

HIMC ImmGetContext(HWND window) {
  return IsWindow(window) ? reinterpret_cast<HIMC>(window) : nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC context) {
  return context ? TRUE : FALSE;
}

BOOL ImmSetCompositionWindow(HIMC context, COMPOSITIONFORM* form) {
  if (!context || !form || !IsWindow(reinterpret_cast<HWND>(context)))
    return FALSE;
  return TRUE;
}
