/*
 * Looks up the owner while the dialog still has its handle; the qualified base call skips a Close
 * override that would call back here.
 */
#include "windows/dialog_close.h"

#include "platform/win32/input_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "ui/framework/window.h"

namespace launcher_windows {

void DialogClose(ui::Window* dialog, UINT code) {
  HWND owner = GetWindow(dialog->GetHWND(), GW_OWNER);
  if (owner) {
    EnableWindow(owner, TRUE);
    SetFocus(owner);
  }
  dialog->ui::Window::Close(code);
}

}  // namespace launcher_windows
