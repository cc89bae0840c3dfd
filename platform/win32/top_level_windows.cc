/*
 * Carries out window calls and window properties over Xlib, with the X window id itself as the
 * HWND. Calls that need the server open an X11DisplayAccess, check that it has a display, and take
 * any X error afterwards, because a window of another process can vanish at any moment. Properties
 * of handles outside the 32-bit range live in a map under local_lock instead. Visibility, iconic
 * state, showing and activation ask the managed windows first and turn to X only when those give
 * no answer.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/error_codes.h"
#include "platform/win32/managed_windows.h"
#include "platform/win32/native_path.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/x11_display_access.h"
#include "platform/win32/x11_input_method.h"
#include "platform/win32/x11_message_atom.h"

namespace {

// The first item of WM_STATE for an iconified window.
constexpr long kIconicState = 3;

using Lock = std::lock_guard<std::mutex>;

// Only meaningful for a handle that passes IsDisplayHandle; other handles are not X ids.
Window XId(HWND window) {
  return static_cast<Window>(reinterpret_cast<uintptr_t>(window));
}

HWND Handle(Window window) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
}

// Properties of message-only windows, which have no X window to carry them.
std::mutex local_lock;
// The caller must hold local_lock. The map is never destroyed, so it can still be used while
// static objects are torn down at exit.
std::map<HWND, std::map<std::wstring, HANDLE>>& LocalProperties() {
  static auto* properties = new std::map<HWND, std::map<std::wstring, HANDLE>>();
  return *properties;
}

bool HasProperty(X11DisplayAccess& access, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Atom atom = access.connection.Atom(name);
  int status = XGetWindowProperty(access.display, window, atom, 0, 1, False, AnyPropertyType, &type,
                                  &format, &count, &after, &data);
  if (data)
    XFree(data);
  // X reports a missing property as a success with type None, so the status alone is not enough.
  return status == Success && type != None;
}

// A window manager puts a top-level window into a frame; the window with WM_STATE is the client.
Window ClientOf(X11DisplayAccess& access, Window frame) {
  // Without a frame the top-level window is itself the client.
  if (HasProperty(access, frame, "WM_STATE"))
    return frame;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(access.display, frame, &root, &parent, &children, &count))
    return frame;
  // Only direct children are searched. When none has WM_STATE, the frame stands for itself.
  Window client = frame;
  for (unsigned int i = 0; i < count; ++i) {
    if (HasProperty(access, children[i], "WM_STATE")) {
      client = children[i];
      break;
    }
  }
  if (children)
    XFree(children);
  return client;
}

// Topmost first.
std::vector<HWND> TopLevelWindows() {
  X11DisplayAccess access;
  std::vector<HWND> windows;
  if (!access.display)
    return windows;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(access.display, DefaultRootWindow(access.display), &root, &parent, &children,
                  &count))
    return windows;
  // XQueryTree lists children from bottom to top, so the loop runs backwards. The index stays one
  // ahead because an unsigned counter cannot go below zero.
  for (unsigned int i = count; i > 0; --i)
    windows.push_back(Handle(ClientOf(access, children[i - 1])));
  if (children)
    XFree(children);
  // A window may close between the query and the reads of its properties. That error is taken here
  // so that a later call does not mistake it for its own.
  access.connection.TakeError();
  return windows;
}

// The last walk, so that each GW_HWNDNEXT step costs no round trip.
thread_local std::vector<HWND> walk;

// For format 32 Xlib expects an array of long, even where long has 64 bits, and sends only the low
// 32 bits of each. Larger values must be split by the caller.
void SetCardinals(X11DisplayAccess& access,
                  Window window,
                  const char* name,
                  const std::vector<long>& values) {
  XChangeProperty(access.display, window, access.connection.Atom(name), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
}

// Reads at most four items. On failure values is left as it was.
bool ReadCardinals(X11DisplayAccess& access,
                   Window window,
                   const std::string& name,
                   unsigned long atom_type,
                   std::vector<unsigned long>& values) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(access.display, window, access.connection.Atom(name), 0, 4, False,
                                  atom_type, &type, &format, &count, &after, &data);
  // A property of a different type can pass this test with a count of zero, so callers also check
  // for an empty vector.
  bool found = status == Success && data && format == 32;
  if (found) {
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data)
    XFree(data);
  access.connection.TakeError();
  return found;
}

}  // namespace

void ForgetWindow(HWND window) {
  {
    // The inner block releases local_lock before the display is opened.
    Lock hold(local_lock);
    LocalProperties().erase(window);
  }
  if (!IsDisplayHandle(window))
    return;
  X11DisplayAccess access;
  if (!access.display)
    return;
  // The input method lets go while the X window still exists.
  X11InputMethod::Get().Detach(XId(window));
  XDestroyWindow(access.display, XId(window));
  access.connection.TakeError();
}

bool IsDisplayHandle(HWND window) {
  uint64_t value = reinterpret_cast<uint64_t>(window);
  // X ids fit in 32 bits: 0x1400003 passes, while 0x100000000 belongs to a window kept in memory.
  // Null is neither.
  return value != 0 && (value >> 32) == 0;
}

bool DisplayWindowExists(HWND window) {
  if (!IsDisplayHandle(window))
    return false;
  X11DisplayAccess access;
  if (!access.display)
    return false;
  XWindowAttributes attributes;
  Status status = XGetWindowAttributes(access.display, XId(window), &attributes);
  // The handle may name a window that is already destroyed; the failed request then shows up as a
  // zero status or an X error.
  bool error = access.connection.TakeError();
  return status != 0 && !error;
}

bool PostToDisplayWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!IsDisplayHandle(window))
    return false;
  X11DisplayAccess access;
  if (!access.display)
    return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = XId(window);
  event.xclient.message_type = access.connection.Atom(kMessageAtom);
  event.xclient.format = 32;
  uint64_t w = wparam, l = static_cast<uint64_t>(lparam);
  long* slots = event.xclient.data.l;
  // A format 32 message has five slots of 32 bits each, so both parameters travel as a low and a
  // high half. A wparam of 0x500000002 goes out as 2 and 5. The receiver has to join them in the
  // same order.
  slots[0] = message;
  slots[1] = static_cast<long>(w & 0xFFFFFFFFu);
  slots[2] = static_cast<long>(w >> 32);
  slots[3] = static_cast<long>(l & 0xFFFFFFFFu);
  slots[4] = static_cast<long>(l >> 32);
  // With an empty event mask X delivers the event to the client that created the window, whatever
  // events it selected. The status only tells whether the event could be encoded; a missing window
  // comes back as an X error.
  Status sent = XSendEvent(access.display, XId(window), False, NoEventMask, &event);
  bool error = access.connection.TakeError();
  return sent != 0 && !error;
}

DWORD DisplayWindowProcess(HWND window) {
  if (!IsDisplayHandle(window))
    return 0;
  X11DisplayAccess access;
  std::vector<unsigned long> values;
  if (!access.display || !ReadCardinals(access, XId(window), "_NET_WM_PID", XA_CARDINAL, values) ||
      values.empty())
    return 0;
  return static_cast<DWORD>(values[0]);
}

HWND GetDesktopWindow() {
  X11DisplayAccess access;
  return access.display ? Handle(DefaultRootWindow(access.display)) : nullptr;
}

HWND GetWindow(HWND window, UINT command) {
  if (!window)
    return nullptr;
  if (command == GW_CHILD) {
    // Only the desktop's children can be walked; a GW_CHILD of any other window gives null.
    if (window != GetDesktopWindow())
      return nullptr;
    // Starting at the top takes a new snapshot for this thread, which the GW_HWNDNEXT steps then
    // follow.
    walk = TopLevelWindows();
    return walk.empty() ? nullptr : walk.front();
  }
  if (command == GW_OWNER)
    return GetParent(window);
  if (command != GW_HWNDNEXT)
    return nullptr;
  // The first pass uses the snapshot; when the window is not in it, the list is read again and
  // searched once more. With a walk of 30, 20, 10 the window after 20 is 10, and after 10 comes
  // null. Stacking changes made during a walk go unseen until the next reading.
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (size_t i = 0; i < walk.size(); ++i) {
      if (walk[i] == window)
        return i + 1 < walk.size() ? walk[i + 1] : nullptr;
    }
    walk = TopLevelWindows();
  }
  return nullptr;
}

int GetClassNameW(HWND window, LPWSTR buffer, int size) {
  if (!buffer || size <= 0)
    return 0;
  std::wstring name;
  // A window in the table is answered from there, without a round trip; this also covers windows
  // that have no X window.
  if (std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window)) {
    name = entry->class_name;
  } else if (IsDisplayHandle(window)) {
    X11DisplayAccess access;
    XClassHint hint{nullptr, nullptr};
    if (access.display && XGetClassHint(access.display, XId(window), &hint)) {
      name = WideFromNative(hint.res_class ? hint.res_class : "");
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
    access.connection.TakeError();
  }
  if (name.empty()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A long name is cut to leave room for the terminator: "Button" in a buffer of 4 gives "But" and
  // returns 3.
  size_t length = std::min(name.size(), static_cast<size_t>(size - 1));
  name.copy(buffer, length);
  buffer[length] = 0;
  return static_cast<int>(length);
}

// A null class or title matches every window. The list runs from the top, so the topmost match
// wins.
HWND FindWindowW(LPCWSTR class_name, LPCWSTR window_name) {
  for (HWND window : TopLevelWindows()) {
    wchar_t name[256];
    if (class_name && (GetClassNameW(window, name, 256) == 0 || class_name != std::wstring(name)))
      continue;
    if (window_name) {
      X11DisplayAccess access;
      char* title = nullptr;
      // The title must match in full, compared as UTF-8 bytes with what XFetchName returns.
      bool same = access.display && XFetchName(access.display, XId(window), &title) && title &&
                  Utf8FromWide(window_name) == title;
      if (title)
        XFree(title);
      if (!same)
        continue;
    }
    return window;
  }
  return nullptr;
}

BOOL SetPropW(HWND window, LPCWSTR name, HANDLE value) {
  if (!name || !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The map takes the value when there is no X window to hold it; an existing value under the same
  // name is replaced.
  if (!IsDisplayHandle(window)) {
    Lock hold(local_lock);
    LocalProperties()[window][name] = value;
    return TRUE;
  }
  X11DisplayAccess access;
  if (!access.display)
    return FALSE;
  // A 64-bit handle is stored as two cardinals, low half first, so 0x100000002 becomes 2 and 1.
  // GetPropW relies on this order.
  uint64_t bits = reinterpret_cast<uint64_t>(value);
  SetCardinals(access, XId(window), Utf8FromWide(name).c_str(),
               {static_cast<long>(bits & 0xFFFFFFFFu), static_cast<long>(bits >> 32)});
  return access.connection.TakeError() ? FALSE : TRUE;
}

// Null stands both for a missing property and for one that was stored as null.
HANDLE GetPropW(HWND window, LPCWSTR name) {
  if (!name)
    return nullptr;
  if (!IsDisplayHandle(window)) {
    Lock hold(local_lock);
    auto found = LocalProperties().find(window);
    if (found == LocalProperties().end())
      return nullptr;
    auto value = found->second.find(name);
    return value == found->second.end() ? nullptr : value->second;
  }
  X11DisplayAccess access;
  std::vector<unsigned long> values;
  if (!access.display ||
      !ReadCardinals(access, XId(window), Utf8FromWide(name), XA_CARDINAL, values) ||
      values.empty())
    return nullptr;
  // Xlib may sign-extend 32-bit items into long, so 0x80000000 can arrive as 0xFFFFFFFF80000000.
  // Without the masks those upper bits would spoil the joined value. A property with a single item
  // is taken as the low half.
  uint64_t bits = values[0] & 0xFFFFFFFFu;
  if (values.size() > 1)
    bits |= (static_cast<uint64_t>(values[1]) & 0xFFFFFFFFu) << 32;
  return reinterpret_cast<HANDLE>(bits);
}

HANDLE RemovePropW(HWND window, LPCWSTR name) {
  // The value is read before the deletion because it is the result.
  HANDLE value = GetPropW(window, name);
  if (!name)
    return nullptr;
  if (!IsDisplayHandle(window)) {
    Lock hold(local_lock);
    auto found = LocalProperties().find(window);
    if (found != LocalProperties().end())
      found->second.erase(name);
    return value;
  }
  X11DisplayAccess access;
  if (!access.display)
    return nullptr;
  XDeleteProperty(access.display, XId(window), access.connection.Atom(Utf8FromWide(name)));
  access.connection.TakeError();
  return value;
}

BOOL IsWindowVisible(HWND window) {
  if (std::optional<BOOL> managed = ManagedWindowVisible(window))
    return *managed;
  if (!IsDisplayHandle(window))
    return FALSE;
  X11DisplayAccess access;
  XWindowAttributes attributes;
  if (!access.display || !XGetWindowAttributes(access.display, XId(window), &attributes)) {
    if (access.display)
      access.connection.TakeError();
    return FALSE;
  }
  // IsViewable also requires all ancestors to be mapped, so a mapped window inside an unmapped
  // frame counts as hidden.
  return attributes.map_state == IsViewable ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
  if (std::optional<BOOL> managed = ManagedWindowIconic(window))
    return *managed;
  if (!IsDisplayHandle(window))
    return FALSE;
  X11DisplayAccess access;
  std::vector<unsigned long> values;
  if (!access.display)
    return FALSE;
  // The property's type is the WM_STATE atom as well, not CARDINAL, so the same atom serves as the
  // type to ask for.
  Atom state = access.connection.Atom("WM_STATE");
  if (!ReadCardinals(access, XId(window), "WM_STATE", state, values) || values.empty())
    return FALSE;
  return values[0] == kIconicState ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command) {
  if (std::optional<BOOL> managed = ShowManagedWindow(window, command))
    return *managed;
  // Read before the command is carried out, since the result is the earlier state.
  BOOL was_visible = IsWindowVisible(window);
  if (!IsDisplayHandle(window))
    return was_visible;
  X11DisplayAccess access;
  if (!access.display)
    return was_visible;
  Window id = XId(window);
  // Commands other than hiding and minimizing, SW_SHOW and SW_RESTORE among them, map the window
  // and raise it.
  if (command == SW_HIDE)
    XUnmapWindow(access.display, id);
  else if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED)
    XIconifyWindow(access.display, id, DefaultScreen(access.display));
  else
    XMapRaised(access.display, id);  // mapping an iconic window restores it
  access.connection.TakeError();
  return was_visible;
}

BOOL SetForegroundWindow(HWND window) {
  if (std::optional<BOOL> managed = SetManagedForegroundWindow(window))
    return *managed;
  if (!IsDisplayHandle(window))
    return FALSE;
  X11DisplayAccess access;
  if (!access.display)
    return FALSE;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = XId(window);
  event.xclient.message_type = access.connection.Atom("_NET_ACTIVE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // from an application
  event.xclient.data.l[1] = CurrentTime;
  // The request goes to the root window with the substructure masks, which is where a window
  // manager listens for it. Whether the window is activated is the manager's decision; the result
  // only tells whether X reported an error.
  XSendEvent(access.display, DefaultRootWindow(access.display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XRaiseWindow(access.display, XId(window));
  return access.connection.TakeError() ? FALSE : TRUE;
}

HWND GetLastActivePopup(HWND window) {
  return window;
}

BOOL AttachThreadInput(DWORD, DWORD, BOOL) {
  return TRUE;
}
