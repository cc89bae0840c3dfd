#pragma once

// The main window's icon in the notification area, with its menu ("open" and "exit") and the
// balloons other processes ask for. It lives from the main window's start until its close; the
// window routes the icon's callbacks, its menu's commands and the balloon requests here. Without
// a tray on the desktop the icon waits unseen, and hiding the window to it minimises instead.
// UI thread.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/copy_data_api.h"
#include "platform/win32/shell_notify_api.h"
#include "windows/tray_menu_item.h"

class TrayMenu;

class TrayIcon {
 public:
  TrayIcon();
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Adds the icon for `window` and builds the menu in the current language.
  void Install(HWND window);
  // Takes the menu and the icon away and forgets the owner.
  void Remove();

  // The callback's mouse event (low 16 bits of lParam).
  void OnIconEvent(LPARAM detail);
  // True when the command is one of the menu's: it has been sent to the owner as its message. A
  // control's notification (its handle in `source`) is never one, whatever its id.
  bool OnCommand(WPARAM command, LPARAM source);
  void ShowBalloon(const COPYDATASTRUCT* data);
  // Whether hiding the owner leaves the player the icon to come back by.
  bool InTray() const;

  void AddMenuItem(UINT id, const std::wstring& text);
  void DestroyMenus();

  HWND owner = nullptr;

 private:
  void TrackMenu();
  void CloseOpenMenu();

  NOTIFYICONDATAW notify_data;
  std::optional<std::vector<TrayMenuItem>> popup_menu;
  std::map<UINT, std::wstring> commands;
  // The menu window open now, if any; it deletes itself when gone.
  HWND open_menu_ = nullptr;
};
