// The process's notification-area icons: a record per icon, shown in the desktop's tray when the
// icon's window is on the display, and that icon's balloons as desktop notifications.

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/win32/desktop_notifications.h"
#include "platform/win32/notify_icon_record.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/x11_tray_icon.h"

namespace {

// One table entry. The record is what tests read back; tray_window is what the X11 calls need.
struct Icon {
  NotifyIconRecord record;
  unsigned long tray_window = 0;  // 0: headless
};

// Guards the table and the entries in it. It is released before the X11 tray calls, so their
// arguments are copied out first.
std::mutex icons_lock;
std::atomic<bool> headless_area{false};

// The table is allocated once and never freed, so it is still usable while other static objects
// are being destroyed at exit.
std::vector<Icon>& Icons() {
  static auto* icons = new std::vector<Icon>();
  return *icons;
}

// With icons_lock held.
Icon* Find(HWND window, UINT id) {
  auto& icons = Icons();
  auto found = std::find_if(icons.begin(), icons.end(), [&](const Icon& icon) {
    return icon.record.window == window && icon.record.id == id;
  });
  // The pointer goes into the vector, so it is good only until the next push_back or erase, and
  // only while the lock is held.
  return found == icons.end() ? nullptr : &*found;
}

// Reads a fixed-size text field up to its first null, or all N characters when it has none, so a
// completely filled field is not read past its end.
template <size_t N>
std::wstring Bounded(const WCHAR (&text)[N]) {
  return std::wstring(text, std::find(text, text + N, L'\0'));
}

// Copies only the fields that uFlags marks and leaves the others as they were. The flags add up:
// an icon added with NIF_MESSAGE | NIF_ICON (3) and then modified with NIF_TIP (4) ends with 7.
void Apply(NotifyIconRecord& record, const NOTIFYICONDATAW& data) {
  record.flags |= data.uFlags;
  if (data.uFlags & NIF_MESSAGE)
    record.callback_message = data.uCallbackMessage;
  if (data.uFlags & NIF_ICON)
    record.icon = data.hIcon;
  if (data.uFlags & NIF_TIP)
    record.tip = Bounded(data.szTip);
}

BOOL Add(const NOTIFYICONDATAW& data) {
  {
    std::lock_guard<std::mutex> hold(icons_lock);
    if (Find(data.hWnd, data.uID))
      return FALSE;
    Icon icon;
    icon.record.window = data.hWnd;
    icon.record.id = data.uID;
    Apply(icon.record, data);
    Icons().push_back(icon);
  }
  // The display is used without the table's lock.
  if (!IsDisplayHandle(data.hWnd))
    return TRUE;
  UINT callback = (data.uFlags & NIF_MESSAGE) ? data.uCallbackMessage : 0;
  unsigned long tray_window = X11AddTrayIcon(data.hWnd, data.uID, callback);
  if (tray_window && (data.uFlags & NIF_ICON))
    X11SetTrayIconPicture(tray_window, data.hIcon);
  // The table may have changed while the lock was free, so the icon is looked up again rather than
  // kept by pointer.
  std::lock_guard<std::mutex> hold(icons_lock);
  if (Icon* icon = Find(data.hWnd, data.uID))
    icon->tray_window = tray_window;
  return TRUE;
}

BOOL Modify(const NOTIFYICONDATAW& data) {
  BalloonRecord balloon;
  unsigned long tray_window = 0;
  {
    std::lock_guard<std::mutex> hold(icons_lock);
    Icon* icon = Find(data.hWnd, data.uID);
    if (!icon)
      return FALSE;
    Apply(icon->record, data);
    tray_window = icon->tray_window;
    if (data.uFlags & NIF_INFO) {
      balloon.title = Bounded(data.szInfoTitle);
      balloon.text = Bounded(data.szInfo);
      balloon.info_flags = data.dwInfoFlags;
      // Recorded even when the text is empty or the icon is headless, though neither is sent to
      // the desktop below.
      icon->record.balloons.push_back(balloon);
    }
  }
  if (tray_window && (data.uFlags & NIF_MESSAGE))
    X11SetTrayIconCallback(tray_window, data.uCallbackMessage);
  if (tray_window && (data.uFlags & NIF_ICON))
    X11SetTrayIconPicture(tray_window, data.hIcon);
  // An empty text takes a balloon away on Windows; there is nothing to take away here. A
  // headless icon keeps only its record.
  if (tray_window && (data.uFlags & NIF_INFO) && !balloon.text.empty())
    SendDesktopNotification(balloon.title, balloon.text, (balloon.info_flags & NIIF_NOSOUND) != 0);
  return TRUE;
}

BOOL Delete(const NOTIFYICONDATAW& data) {
  unsigned long tray_window = 0;
  {
    std::lock_guard<std::mutex> hold(icons_lock);
    Icon* icon = Find(data.hWnd, data.uID);
    if (!icon)
      return FALSE;
    tray_window = icon->tray_window;
    // The pointer's distance from the start gives the index to erase; the icons after it move up
    // and keep their order.
    Icons().erase(Icons().begin() + (icon - Icons().data()));
  }
  if (tray_window)
    X11RemoveTrayIcon(tray_window);
  return TRUE;
}

BOOL SetVersion(const NOTIFYICONDATAW& data) {
  std::lock_guard<std::mutex> hold(icons_lock);
  Icon* icon = Find(data.hWnd, data.uID);
  if (!icon || data.uVersion > NOTIFYICON_VERSION_4)
    return FALSE;
  icon->record.version = data.uVersion;
  return TRUE;
}

}  // namespace

BOOL Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data) {
  if (!data || !data->hWnd)
    return FALSE;
  switch (message) {
    case NIM_ADD:
      return Add(*data);
    case NIM_MODIFY:
      return Modify(*data);
    case NIM_DELETE:
      return Delete(*data);
    case NIM_SETVERSION:
      return SetVersion(*data);
    default:
      return FALSE;
  }
}

// For a headless window the answer is the test switch; for one on the display the icon must have a
// tray window that is docked at this moment. An unknown icon is in no tray.
bool NotifyIconInTray(HWND window, UINT id) {
  unsigned long tray_window = 0;
  {
    std::lock_guard<std::mutex> hold(icons_lock);
    Icon* icon = Find(window, id);
    if (!icon)
      return false;
    if (!IsDisplayHandle(window))
      return headless_area;
    tray_window = icon->tray_window;
  }
  return tray_window && X11TrayIconDocked(tray_window);
}

std::vector<NotifyIconRecord> NotifyIconRecords() {
  std::lock_guard<std::mutex> hold(icons_lock);
  std::vector<NotifyIconRecord> records;
  for (const Icon& icon : Icons())
    records.push_back(icon.record);
  return records;
}

void SetHeadlessNotificationArea(bool present) {
  headless_area = present;
}
