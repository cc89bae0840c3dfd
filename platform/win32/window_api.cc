/*
 * Implements the window, message and timer calls on top of the window table, the class registry
 * and a message queue per thread. CreateWindowExW copies the class's procedure and the creating
 * thread's queue into a table entry, and later calls find their way to the window through that
 * entry. Posted messages go into the owner's queue and come out through PeekMessageW or
 * GetMessageW to DispatchMessageW. Sent messages run the procedure directly on the owner's thread,
 * or wait for a reply from another one. A handle missing from the table may still name another
 * process's window on the display, which has its own route.
 */
#include "platform/win32/window_api.h"

#include <memory>
#include <vector>

#include "platform/win32/child_windows.h"
#include "platform/win32/clock.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/process_api.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/window_class_registry.h"
#include "platform/win32/window_creation.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_table.h"
#include "platform/win32/x11_copy_data.h"

namespace {

constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;

MSG MakeMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return MSG{window, message, wparam, lparam, timeGetTime(), {0, 0}};
}

// The window, when it exists and belongs to the calling thread.
std::optional<WindowTable::Entry> OwnWindow(HWND window) {
  // Find hands back an entry by value, so the caller can go on using it while handlers run. The
  // last error tells an unknown window from one that another thread owns.
  std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window);
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return std::nullopt;
  }
  if (entry->thread_id != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  return entry;
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* window_class) {
  if (!window_class || !window_class->lpszClassName || !window_class->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ATOM atom = WindowClassRegistry::Get().Register(*window_class);
  // Register answers 0 only for a name that is already taken, so this one error code is enough.
  if (atom == 0)
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
  return atom;
}

BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE) {
  // A class with living windows stays registered. A null name skips this test and is reported
  // below as a class that does not exist.
  if (class_name && WindowTable::Get().HasWindowOfClass(class_name)) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  if (!class_name || !WindowClassRegistry::Get().Unregister(class_name)) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  return TRUE;
}

HWND CreateWindowExW(DWORD ex_style,
                     LPCWSTR class_name,
                     LPCWSTR window_name,
                     DWORD style,
                     int x,
                     int y,
                     int width,
                     int height,
                     HWND parent,
                     void* menu,
                     HINSTANCE instance,
                     LPVOID param) {
  // Message-only windows, top-level windows (which may have an owner) and child windows.
  bool message_only = parent == HWND_MESSAGE;
  // HWND_MESSAGE as the parent wins over WS_CHILD, so such a window is message-only whatever its
  // style says.
  bool child = !message_only && (style & WS_CHILD);
  // For a child the parent must be able to hold children. For a top-level window the same argument
  // is the owner, which may be null but otherwise must be in this process's table.
  if ((child && !CanParentChild(parent)) ||
      (!message_only && !child && parent && !WindowTable::Get().Find(parent))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::optional<WNDCLASSEXW> window_class =
      class_name ? WindowClassRegistry::Get().Find(class_name) : std::nullopt;
  if (!window_class) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  std::shared_ptr<MessageQueue> queue = MessageQueue::Current();
  WindowTable::Entry entry;
  entry.procedure = window_class->lpfnWndProc;
  entry.thread_id = queue->thread_id();
  // The entry refers to the queue weakly: posting and sending have to lock it first, and an
  // expired queue means the owner can no longer be reached.
  entry.queue = queue;
  entry.class_name = class_name;
  // The initialiser follows the member order of CREATESTRUCTW, which puts height before width and
  // y before x.
  CREATESTRUCTW create{
      param,       instance,   menu,    parent, height, width, y, x, static_cast<LONG>(style),
      window_name, class_name, ex_style};
  if (child)
    return CreateChildWindow(entry, *window_class, create);
  if (!message_only)
    return CreateTopLevelWindow(entry, *window_class, create);
  // The entry must be in the table before the first message, because SendMessageW looks up the
  // procedure there. The creation messages carry a pointer to the local create, so a handler must
  // not keep it after returning.
  HWND window = WindowTable::Get().Add(entry);
  LPARAM create_param = reinterpret_cast<LPARAM>(&create);
  if (!SendMessageW(window, WM_NCCREATE, 0, create_param)) {
    AbandonRefusedWindow(window);
    return nullptr;
  }
  if (SendMessageW(window, WM_CREATE, 0, create_param) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  return window;
}

BOOL DestroyWindow(HWND window) {
  std::optional<WindowTable::Entry> entry = OwnWindow(window);
  if (!entry)
    return FALSE;
  // When BeginDestroy declines, the sequence below is not run again and the call still counts as a
  // success.
  if (!WindowTable::Get().BeginDestroy(window))
    return TRUE;
  if (entry->state)
    PrepareTopLevelDestruction(window, *entry->state);
  // The order matters to handlers: WM_DESTROY arrives while the children still exist, WM_NCDESTROY
  // after they and the window's timers are gone. The table entry goes last, since SendMessageW
  // could not reach the procedure without it.
  SendMessageW(window, WM_DESTROY, 0, 0);
  DestroyChildWindows(window);
  MessageQueue::Current()->KillWindowTimers(window);
  SendMessageW(window, WM_NCDESTROY, 0, 0);
  if (entry->state)
    UnlinkChildWindow(window, *entry->state);
  WindowTable::Get().Remove(window);
  ForgetWindow(window);
  return TRUE;
}

BOOL IsWindow(HWND window) {
  if (WindowTable::Get().Find(window))
    return TRUE;
  return DisplayWindowExists(window) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* process_id) {
  std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window);
  if (!entry) {
    // For a window outside the table only the process can be told. The thread id is 0 even when
    // the process was found, so callers have to look at process_id or the last error to recognise
    // a failure.
    DWORD process = DisplayWindowProcess(window);
    if (process_id)
      *process_id = process;
    if (process == 0)
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (process_id)
    *process_id = GetCurrentProcessId();
  return entry->thread_id;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Message-only windows take no broadcasts, and there are no other windows here.
  if (window == HWND_BROADCAST)
    return TRUE;
  // With no window the message goes to the calling thread's own queue, as PostThreadMessageW does
  // with that thread's id.
  if (!window)
    return MessageQueue::Current()->Post(MakeMessage(nullptr, message, wparam, lparam));
  std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window);
  // Another process's window on the display.
  if (!entry && IsDisplayHandle(window)) {
    if (PostToDisplayWindow(window, message, wparam, lparam))
      return TRUE;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A window that is gone and a window whose queue has expired are both refused with the same
  // error.
  std::shared_ptr<MessageQueue> queue = entry ? entry->queue.lock() : nullptr;
  if (!queue || !queue->Post(MakeMessage(window, message, wparam, lparam))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  std::shared_ptr<MessageQueue> queue = thread_id == GetCurrentThreadId()
                                            ? MessageQueue::Current()
                                            : MessageQueue::ForThread(thread_id);
  if (!queue || !queue->Post(MakeMessage(nullptr, message, wparam, lparam))) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window == HWND_BROADCAST)
    return 0;
  std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window);
  // Another process is never waited for: the message is posted and the answer is 0.
  if (!entry && IsDisplayHandle(window)) {
    // WM_COPYDATA carries a pointer that means nothing in another process, so the data itself is
    // handed over. The answer is 1 or 0 for whether that worked, and 0 for a null pointer.
    if (message == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      return data && SendCopyDataToDisplayWindow(window, reinterpret_cast<HWND>(wparam), *data);
    }
    PostToDisplayWindow(window, message, wparam, lparam);
    return 0;
  }
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // On the owner's own thread the procedure is called without queueing, so a sent message
  // overtakes those already posted.
  if (entry->thread_id == GetCurrentThreadId())
    return entry->procedure(window, message, wparam, lparam);
  std::shared_ptr<MessageQueue> target = entry->queue.lock();
  if (!target)
    return 0;
  // The record is shared because the sender waits on it while the target's queue holds it too. It
  // names the sender's queue, where WaitForReply runs, and carries the result back.
  auto sent = std::make_shared<MessageQueue::SentMessage>();
  sent->message = MakeMessage(window, message, wparam, lparam);
  sent->sender = MessageQueue::Current();
  if (!target->QueueSend(sent))
    return 0;
  sent->sender->WaitForReply(*sent);
  // The reply is in; the sender's queue is not needed by the record any more.
  sent->sender.reset();
  return sent->result;
}

BOOL WaitMessage() {
  MessageQueue::Current()->Wait(0, nullptr, INFINITE, QS_ALLINPUT, 0);
  return TRUE;
}

void PostQuitMessage(int exit_code) {
  MessageQueue::Current()->PostQuit(exit_code);
}

BOOL PeekMessageW(MSG* message, HWND window, UINT filter_min, UINT filter_max, UINT remove) {
  if (!message) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only PM_REMOVE is looked at; other bits in remove have no effect.
  return MessageQueue::Current()->Peek(message, window, filter_min, filter_max,
                                       (remove & PM_REMOVE) != 0)
             ? TRUE
             : FALSE;
}

BOOL GetMessageW(MSG* message, HWND window, UINT filter_min, UINT filter_max) {
  if (!message) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  std::shared_ptr<MessageQueue> queue = MessageQueue::Current();
  // MWMO_INPUTAVAILABLE lets input that an earlier peek has already seen end the wait, where
  // WaitMessage would sleep on. The loop peeks again after each wait because what woke it may not
  // pass the filter.
  while (!queue->Peek(message, window, filter_min, filter_max, true))
    queue->Wait(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG*) {
  // The input routes post WM_CHAR themselves, from the text the keyboard produced.
  return FALSE;
}

LRESULT DispatchMessageW(const MSG* message) {
  if (!message)
    return 0;
  // A timer with a callback carries it in lParam. It is called directly, without a window lookup,
  // so it also works for timers that have no window, and it gets the current time instead of the
  // message's own.
  if (message->message == WM_TIMER && message->lParam != 0) {
    auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
    procedure(message->hwnd, WM_TIMER, message->wParam, timeGetTime());
    return 0;
  }
  if (!message->hwnd)
    return 0;
  // The window is looked up again because it may have been destroyed since the message was taken
  // from the queue. Such a message is dropped, as is one for another thread's window.
  std::optional<WindowTable::Entry> entry = OwnWindow(message->hwnd);
  if (!entry)
    return 0;
  return entry->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

DWORD GetQueueStatus(UINT flags) {
  return MessageQueue::Current()->Status(flags);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count,
                                  const HANDLE* handles,
                                  DWORD milliseconds,
                                  DWORD wake_mask,
                                  DWORD flags) {
  return MessageQueue::Current()->Wait(count, handles, milliseconds, wake_mask, flags);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timer_proc) {
  // Timers live in the calling thread's queue, so a window must belong to this thread. A null
  // window makes a timer of the thread itself.
  if (window && !OwnWindow(window))
    return 0;
  return MessageQueue::Current()->SetTimer(window, id, elapse, timer_proc);
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  if (!MessageQueue::Current()->KillTimer(window, id)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

void AddQueueInputDescriptor(int descriptor, InputDescriptorPump pump, void* context) {
  // The registration belongs to the calling thread's queue, so it has to be removed on that same
  // thread.
  MessageQueue::Current()->AddInputDescriptor(descriptor, pump, context);
}

void RemoveQueueInputDescriptor(int descriptor) {
  MessageQueue::Current()->RemoveInputDescriptor(descriptor);
}
