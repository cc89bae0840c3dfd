#pragma once

// How every launcher dialog closes: its owner, which it disabled while open, is enabled again and
// takes the focus before the dialog's own close runs, so that the player is never left with a
// disabled window. UI thread.

#include "platform/win32/windows_types.h"

namespace ui {
class Window;
}

namespace launcher_windows {

// Enables and focuses the dialog's owner (when it has one), then closes the dialog with code.
void DialogClose(ui::Window* dialog, UINT code);

}  // namespace launcher_windows
