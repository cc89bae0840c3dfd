/*
 * Delivers each message first, then offers the runtime loop work if the queue is empty.
 */
#include "browser/cef_message_loop_dispatcher.h"

#include <atomic>

#include "platform/cef/cef_runtime.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_api.h"

namespace tov_comp {

namespace {

std::atomic<bool> work_pending{false};

}  // namespace

bool CefMessageLoopDispatcher::Dispatch(const MSG& message) {
  TranslateMessage(&message);
  DispatchMessageW(&message);
  if (message.message != WM_PAINT && message.message != WM_NCMOUSEMOVE &&
      message.message != WM_MOUSEMOVE)
    work_pending = true;
  MSG next;
  // The flag is cleared only when the queue is empty, so a burst of input leads to one unit of
  // work after its last message.
  if (!PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE) && work_pending.exchange(false))
    CefDoMessageLoopWork();
  return true;
}

}  // namespace tov_comp
