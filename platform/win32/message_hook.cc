/*
 * Keeps a list of message-filter hooks for each thread and runs it from the newest to the oldest.
 * CallMsgFilterW starts at the newest hook, and an older one gets its turn when the newer one
 * calls CallNextHookEx. The lists are thread-local, so a hook must be set, called and removed on
 * the same thread.
 */
#include <algorithm>
#include <vector>

#include "platform/win32/error_codes.h"
#include "platform/win32/window_api.h"

namespace {

struct Hook {
  HHOOK handle;
  HOOKPROC procedure;
};

// The calling thread's message-filter hooks, newest last.
std::vector<Hook>& ThreadHooks() {
  thread_local std::vector<Hook> hooks;
  return hooks;
}

// Starts at 1 so that the first handle is not null; threads share it, hence the atomic add.
uintptr_t next_hook = 1;

LRESULT CallFrom(size_t position, int code, WPARAM wparam, LPARAM lparam) {
  // Copied: a hook may unhook itself.
  std::vector<Hook> hooks = ThreadHooks();
  if (position >= hooks.size())
    return 0;
  // With three hooks, position 0 is index 2, the newest, and position 2 is index 0.
  return hooks[hooks.size() - 1 - position].procedure(code, wparam, lparam);
}

}  // namespace

HHOOK SetWindowsHookExW(int id_hook, HOOKPROC proc, HINSTANCE, DWORD) {
  if (id_hook != WH_MSGFILTER || !proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HHOOK handle = reinterpret_cast<HHOOK>(__atomic_fetch_add(&next_hook, 1, __ATOMIC_RELAXED));
  ThreadHooks().push_back({handle, proc});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  std::vector<Hook>& hooks = ThreadHooks();
  auto found = std::find_if(hooks.begin(), hooks.end(),
                            [&](const Hook& entry) { return entry.handle == hook; });
  if (found == hooks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  hooks.erase(found);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam) {
  const std::vector<Hook>& hooks = ThreadHooks();
  for (size_t position = 0; position < hooks.size(); ++position) {
    if (hooks[hooks.size() - 1 - position].handle == hook)
      return CallFrom(position + 1, code, wparam, lparam);
  }
  return 0;
}

BOOL CallMsgFilterW(MSG* message, int code) {
  return CallFrom(0, code, 0, reinterpret_cast<LPARAM>(message)) != 0 ? TRUE : FALSE;
}
