#pragma once

// The one way the folder dialog asks the player for a folder: the desktop's picker when there is
// one, else the launcher's own folder window. Tests put a scripted picker in its place. Called on
// a modal runner's thread; it blocks until the player has answered, and a WM_QUIT posted to that
// thread ends it as a cancel.

#include <functional>
#include <string>

#include "platform/win32/window_api.h"

namespace launcher_windows {

// True with the chosen folder, false when the player cancelled or nothing could be shown.
using FolderPicker =
    std::function<bool(HWND owner, const std::wstring& title, std::wstring& folder)>;

bool PickFolder(HWND owner, const std::wstring& title, std::wstring& folder);

// Null restores the default picker.
void SetFolderPickerForTesting(FolderPicker picker);

}  // namespace launcher_windows
