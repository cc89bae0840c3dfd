#include "windows/dialog_window.h"

#include <memory>

#include "base/weak_callback.h"
#include "platform/win32/input_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "ui/framework/window.h"

namespace launcher_windows {

namespace {

// Caption, system menu, sizing frame and minimise box; the skin draws all of them.
constexpr DWORD kDialogStyle = 0x00CE0000;

}  // namespace

bool OpenDialog(ui::Window* dialog, HWND owner, const wchar_t* title) {
  std::weak_ptr<tbase::WeakFlag> alive = dialog->GetWeakFlag();
  if (!dialog->Create(owner, title, kDialogStyle, 0, true, RECT{0, 0, 0, 0})) {
    // A refused skin has deleted the dialog already; any other failure has not.
    if (!alive.expired())
      delete dialog;
    return false;
  }
  if (owner)
    EnableWindow(owner, FALSE);
  dialog->CenterWindow();
  dialog->ShowWindow(true, true);
  return true;
}

void DialogClose(ui::Window* dialog, UINT code) {
  HWND owner = GetWindow(dialog->GetHWND(), GW_OWNER);
  if (owner) {
    EnableWindow(owner, TRUE);
    SetFocus(owner);
  }
  dialog->ui::Window::Close(code);
}

}  // namespace launcher_windows
