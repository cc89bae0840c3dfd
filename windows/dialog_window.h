#pragma once

// How every launcher dialog opens and closes: it opens centred over its owner, which it disables
// while open, and on closing the owner is enabled again and takes the focus before the dialog's
// own close runs, so that the player is never left with a disabled window. UI thread.

#include "platform/win32/window_api.h"

namespace ui {
class Window;
}

namespace launcher_windows {

// Creates the dialog's layered window titled `title` over owner (none: no owner), disables the
// owner and shows the dialog centred, with the focus. False when no window could be made; the
// dialog object is then deleted.
bool OpenDialog(ui::Window* dialog, HWND owner, const wchar_t* title);

// Enables and focuses the dialog's owner (when it has one), then closes the dialog with code.
void DialogClose(ui::Window* dialog, UINT code);

}  // namespace launcher_windows
