/*
 * Keeps the list of game windows in LauncherData and uses it to raise the game or post messages to
 * it. The list is filled by walking the top-level windows or by the game announcing itself, and
 * the users of the list walk again when it is empty. If the walk finds nothing, they look a window
 * up by its class. The list is read and changed under the data's recursive lock, while calls that
 * act on a window are made after releasing it.
 */
#include "launcher/game/game_windows.h"

#include <algorithm>
#include <vector>

#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"
#include "platform/win32/process_api.h"
#include "platform/win32/top_level_window_api.h"

namespace {

// For a handle that is no longer valid, process keeps its 0 and does not match the launcher's id.
bool IsOwnWindow(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId();
}

}  // namespace

bool GameExeExists(LauncherData& data, const std::wstring& folder) {
  std::wstring base = folder.empty() ? data.GetGamePath() : folder;
  std::wstring exe = NormalizeDirPathW(base, true) + L"TARN.exe";
  return FileOpensForReading(exe);
}

// Callers in this file already hold the lock when they come here, which works because the mutex is
// recursive.
void FindGameWindows(LauncherData& data) {
  std::lock_guard<std::recursive_mutex> guard(data.lock);
  data.game_windows.clear();
  // A window that closes during the walk is passed over; it does not end the walk.
  for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window;
       window = GetWindow(window, GW_HWNDNEXT)) {
    // The property must hold the window's own handle; one that is merely present with another
    // value does not count.
    if (GetPropW(window, kGameWindowProperty) == reinterpret_cast<HANDLE>(window))
      data.game_windows.push_back(window);
  }
}

bool BringGameWindowToFront(LauncherData& data) {
  HWND chosen = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    if (data.game_windows.empty())
      FindGameWindows(data);
    if (!data.game_windows.empty()) {
      for (HWND window : data.game_windows) {
        if (IsWindow(window)) {
          chosen = window;
          break;
        }
      }
      if (!chosen)
        return false;
    } else {
      // Reached when the list is still empty after a fresh walk, not when its windows have all
      // closed.
      chosen = FindWindowW(kGameWindowClass, nullptr);
      if (!chosen)
        return false;
    }
  }
  // Windows restricts which threads may take the foreground. Joining this thread's input to that
  // of the window's thread lets the request through, and the second call must undo the join, or
  // the two threads would go on sharing input state.
  DWORD owner = GetWindowThreadProcessId(chosen, nullptr);
  DWORD self = GetCurrentThreadId();
  AttachThreadInput(self, owner, TRUE);
  ShowWindow(chosen, SW_SHOWNORMAL);
  SetForegroundWindow(chosen);
  AttachThreadInput(self, owner, FALSE);
  return true;
}

void AddAnnouncedGameWindow(LauncherData& data, HWND window) {
  std::lock_guard<std::recursive_mutex> guard(data.lock);
  // Closed windows are dropped first, so this cleanup happens even when the announced window is
  // then refused.
  std::erase_if(data.game_windows, [](HWND listed) { return !IsWindow(listed); });
  if (!window || !IsWindow(window) || IsOwnWindow(window))
    return;
  if (std::find(data.game_windows.begin(), data.game_windows.end(), window) ==
      data.game_windows.end())
    data.game_windows.push_back(window);
}

void LauncherData::PostToGame(UINT message, WPARAM wparam, LPARAM lparam) {
  // The task captures this, so the LauncherData object must outlive tasks still waiting on the
  // worker.
  ThreadRegistry::PostTask(kThreadMisc, [this, message, wparam, lparam] {
    std::vector<HWND> targets;
    {
      std::lock_guard<std::recursive_mutex> guard(lock);
      if (game_windows.empty())
        FindGameWindows(*this);
      // The copy lets the posting run without the lock; a window that closes in between is caught
      // by the IsWindow check below.
      targets = game_windows;
    }
    // Posted, never sent: a game that does not answer never holds up the worker.
    if (targets.empty()) {
      if (HWND window = FindWindowW(kGameWindowClass, nullptr))
        PostMessageW(window, message, wparam, lparam);
      return;
    }
    for (HWND window : targets) {
      if (IsWindow(window))
        PostMessageW(window, message, wparam, lparam);
    }
  });
}
