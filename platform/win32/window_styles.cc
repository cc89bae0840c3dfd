/*
 * Answers and changes a window's long values, registers and looks up classes in their older form,
 * and passes window texts to and fro. The long-value functions all go through GetLong and SetLong,
 * which keep the procedure in the window table and the other values in the shared WindowState. The
 * text functions store nothing themselves: they send WM_SETTEXT, WM_GETTEXT or WM_GETTEXTLENGTH,
 * so the window's procedure decides the result.
 */
#include <algorithm>
#include <memory>

#include "platform/win32/error_codes.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/window_class_registry.h"
#include "platform/win32/window_state_access.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_table.h"

namespace {

// The bits that say the window's state rather than its kind: kept by the state, not the style.
constexpr DWORD kStateBits = WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE;

// The state bits are rebuilt from the flags, so stale ones never show: a stored 0x10CF0000 reads
// as 0x00CF0000 while the window is hidden, enabled and neither minimized nor maximized.
DWORD StyleWithState(const WindowState& state) {
  DWORD style = state.style & ~kStateBits;
  if (state.visible)
    style |= WS_VISIBLE;
  if (!state.enabled)
    style |= WS_DISABLED;
  if (state.minimized)
    style |= WS_MINIMIZE;
  if (state.maximized)
    style |= WS_MAXIMIZE;
  return style;
}

// Answers false for an unknown index and leaves `value` alone. Styles pass through LONG, so with a
// 64-bit LONG_PTR WS_POPUP reads as 0xFFFFFFFF80000000; the low 32 bits are the style.
bool ReadLong(const WindowState& state, int index, LONG_PTR* value) {
  switch (index) {
    case GWL_STYLE:
      *value = static_cast<LONG>(StyleWithState(state));
      return true;
    case GWL_EXSTYLE:
      *value = static_cast<LONG>(state.ex_style);
      return true;
    case GWLP_USERDATA:
      *value = state.user_data;
      return true;
    case GWL_ID:
      *value = state.id;
      return true;
    // Despite the index's name this is the owner; a child window's parent is a separate field that
    // is not reported here.
    case GWLP_HWNDPARENT:
      *value = reinterpret_cast<LONG_PTR>(state.owner);
      return true;
    default:
      return false;
  }
}

bool WriteLong(WindowState& state, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> hold(state.lock);
  switch (index) {
    case GWL_STYLE:
      // State bits from the caller are dropped and the stored ones kept. Writing WS_POPUP |
      // WS_VISIBLE therefore changes the kind of window but does not show it.
      state.style = (static_cast<DWORD>(value) & ~kStateBits) | (state.style & kStateBits);
      return true;
    case GWL_EXSTYLE:
      state.ex_style = static_cast<DWORD>(value);
      return true;
    case GWLP_USERDATA:
      state.user_data = value;
      return true;
    case GWL_ID:
      state.id = static_cast<LONG>(value);
      return true;
    case GWLP_HWNDPARENT:
      state.owner = reinterpret_cast<HWND>(value);
      return true;
    // The indices must stay the same as in ReadLong, since SetLong needs both to succeed.
    default:
      return false;
  }
}

LONG_PTR GetLong(HWND window, int index) {
  // The entry is a copy: its procedure is a snapshot, while its state pointer leads to the live
  // state.
  std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window);
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Answered before the state is needed, so it works for message-only windows too.
  if (index == GWLP_WNDPROC)
    return reinterpret_cast<LONG_PTR>(entry->procedure);
  LONG_PTR value = 0;
  if (!entry->state || !ReadLong(*entry->state, index, &value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return value;
}

LONG_PTR SetLong(HWND window, int index, LONG_PTR value) {
  std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window);
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (index == GWLP_WNDPROC) {
    // A null procedure is refused and the current one stays in place.
    if (!value) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    // Written through the table, because a change to the copied entry would not reach the window.
    return reinterpret_cast<LONG_PTR>(
        WindowTable::Get().SetProcedure(window, reinterpret_cast<WNDPROC>(value)));
  }
  LONG_PTR previous = 0;
  // The old value is read first, so an unknown index fails before anything is written.
  if (!entry->state || !ReadLong(*entry->state, index, &previous) ||
      !WriteLong(*entry->state, index, value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool style = index == GWL_STYLE || index == GWL_EXSTYLE;
  // WriteLong has released the lock by now, so the back end finds the new style in place. It is
  // told on the window's own thread only.
  if (style && entry->state->back_end && entry->thread_id == GetCurrentThreadId())
    entry->state->back_end->StyleChanged();
  // A zero answer is told from a failure by the last error.
  SetLastError(0);
  return previous;
}

}  // namespace

ATOM RegisterClassW(const WNDCLASSW* window_class) {
  if (!window_class) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Filled by position, so the order must follow WNDCLASSEXW. The older form has no size field and
  // no small icon, hence the added size and the null at the end.
  WNDCLASSEXW extended{
      sizeof(WNDCLASSEXW),        window_class->style,         window_class->lpfnWndProc,
      window_class->cbClsExtra,   window_class->cbWndExtra,    window_class->hInstance,
      window_class->hIcon,        window_class->hCursor,       window_class->hbrBackground,
      window_class->lpszMenuName, window_class->lpszClassName, nullptr};
  return RegisterClassExW(&extended);
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR class_name, WNDCLASSEXW* window_class) {
  std::optional<WNDCLASSEXW> found =
      class_name ? WindowClassRegistry::Get().Find(class_name) : std::nullopt;
  // An unknown class, a null name and a null result pointer all end in the same error.
  if (!found || !window_class) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *window_class = *found;
  window_class->cbSize = sizeof(WNDCLASSEXW);
  // The caller's name: the registry's copy goes with the class.
  window_class->lpszClassName = class_name;
  return TRUE;
}

LRESULT CallWindowProcW(WNDPROC procedure,
                        HWND window,
                        UINT message,
                        WPARAM wparam,
                        LPARAM lparam) {
  // Calls the given procedure directly on the calling thread, without looking in the table, so a
  // replacement procedure can pass messages to the one it replaced.
  return procedure ? procedure(window, message, wparam, lparam) : 0;
}

LONG GetWindowLongW(HWND window, int index) {
  // Keeps the low 32 bits only; values that hold pointers need GetWindowLongPtrW on a 64-bit
  // build.
  return static_cast<LONG>(GetLong(window, index));
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
  // The value is sign-extended on the way in: -1 is stored as user data with all bits set.
  return static_cast<LONG>(SetLong(window, index, value));
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  return GetLong(window, index);
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  return SetLong(window, index, value);
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A null text is sent as an empty one, so the procedure never gets a null pointer from here.
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE
                                                                                          : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
  if (!buffer || size <= 0)
    return 0;
  // Terminated beforehand, so the caller reads an empty string if the procedure writes nothing.
  // `size` counts characters, including the final null.
  buffer[0] = 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}
