/*
 * Turns a console event into an exit message for the main window, posted because the event arrives
 * on another thread.
 */
#include "launcher/app/exit_signals.h"

#include <atomic>

#include "launcher/data/app_messages.h"
#include "platform/win32/console_api.h"

namespace {

std::atomic<HWND> exit_target{nullptr};  // read by the console event thread

BOOL OnConsoleEvent(DWORD) {
  HWND target = exit_target;
  // With no target the event is declined and goes to the next handler.
  if (!target)
    return FALSE;
  PostMessageW(target, kMsgExitLauncher, 0, 0);
  return TRUE;
}

}  // namespace

void WatchExitSignals(HWND main_window) {
  // The target is set before the handler, so the first event finds it.
  exit_target = main_window;
  SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

void StopWatchingExitSignals() {
  exit_target = nullptr;
  SetConsoleCtrlHandler(&OnConsoleEvent, FALSE);
}
