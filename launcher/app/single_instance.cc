#include "launcher/app/single_instance.h"

#include "launcher/data/app_messages.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/handle.h"
#include "platform/win32/named_object_api.h"
#include "platform/win32/top_level_window_api.h"

namespace {

// Held open until the process ends.
HANDLE single_instance = nullptr;

}  // namespace

bool ClaimSingleInstance() {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 1, kSingleInstanceName);
  if (semaphore && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(semaphore);
    return false;
  }
  // A name that cannot be made does not stop the launcher.
  single_instance = semaphore;
  return true;
}

HWND FindFirstLauncherWindow() {
  // A window that closes during the walk is passed over; it does not end the walk.
  for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window;
       window = GetWindow(window, GW_HWNDNEXT)) {
    if (GetPropW(window, kSingleInstanceName) == reinterpret_cast<HANDLE>(window))
      return window;
  }
  return nullptr;
}

bool RaiseFirstLauncher() {
  HWND window = FindFirstLauncherWindow();
  if (!window)
    return false;
  if (!IsWindowVisible(window))
    PostMessageW(window, kMsgShowMainWindow, 0, 0);
  ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window);
  SetForegroundWindow(GetLastActivePopup(window));
  return true;
}
