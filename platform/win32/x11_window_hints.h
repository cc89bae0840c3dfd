#pragma once

// What a display window tells the window manager: its name, class, type and states (EWMH and
// ICCCM properties, and the client messages that change them on a mapped window). The caller
// holds the display lock.

#include <string>
#include <vector>

struct _XDisplay;

// _NET_WM_NAME (UTF-8) and WM_NAME.
void SetWindowTitle(_XDisplay* display, unsigned long window, const std::string& title);
// _NET_WM_ICON: the pictures one after another, each as its width, height and straight ARGB
// words; no words remove it.
void SetWindowIcons(_XDisplay* display,
                    unsigned long window,
                    const std::vector<unsigned long>& words);
// No frame, no title bar (_MOTIF_WM_HINTS).
void SetUndecorated(_XDisplay* display, unsigned long window);
// _NET_WM_WINDOW_TYPE and the _NET_WM_STATE of an unmapped window: a tool window is a utility
// window kept off the taskbar, a topmost one stays above.
void SetWindowKind(_XDisplay* display, unsigned long window, bool tool_window, bool topmost);
// Asks the window manager to add or remove _NET_WM_STATE atoms of a mapped window.
void RequestWindowState(_XDisplay* display,
                        unsigned long window,
                        bool add,
                        const std::vector<std::string>& atoms);
// A client message to the root window, for the window manager.
void SendToWindowManager(_XDisplay* display,
                         unsigned long window,
                         const std::string& type,
                         const std::vector<long>& data);
