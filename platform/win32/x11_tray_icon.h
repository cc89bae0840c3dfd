#pragma once

// Notification-area icons on the display: each icon is a small X window of ours that asks the
// desktop's tray (the owner of the selection _NET_SYSTEM_TRAY_S<screen>) to embed it (XEmbed).
// Its clicks become the icon's callback message, posted to the icon's window. Any thread; the
// event hook runs on the thread that reads the display, with the display held.

#include "platform/win32/icon_api.h"
#include "platform/win32/window_api.h"

class X11DisplayAccess;
union _XEvent;

// The icon's X window (0 without a display); it docks at once when a tray is there.
unsigned long X11AddTrayIcon(HWND owner, UINT id, UINT callback_message);
void X11SetTrayIconCallback(unsigned long icon, UINT callback_message);
// The picture the icon window draws, scaled to the size the tray gives it (null: none).
void X11SetTrayIconPicture(unsigned long icon, HICON picture);
void X11RemoveTrayIcon(unsigned long icon);
// Whether the tray that owns the selection now has been asked to embed the icon; a tray that
// came or changed since is asked first.
bool X11TrayIconDocked(unsigned long icon);

// True when the event was an icon's, or a new tray's announcement (the icons then dock with it);
// `callback` is the message to post for it (message 0: none).
bool X11TakeTrayIconEvent(X11DisplayAccess& access, const _XEvent& event, MSG* callback);
