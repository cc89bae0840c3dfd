#pragma once

// Desktop notifications (org.freedesktop.Notifications) on the session bus, when there is one:
// the bus named by DBUS_SESSION_BUS_ADDRESS, else the user's bus socket in XDG_RUNTIME_DIR; no
// bus is ever started for us. The connection is made once; a notification is sent without
// waiting for the answer. Any thread.

#include <string>

// False when there is no session bus to take it.
bool SendDesktopNotification(const std::wstring& title,
                             const std::wstring& text,
                             bool suppress_sound);
