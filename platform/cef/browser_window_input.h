#pragma once

// The mouse, wheel and key messages of a windowed browser's window as the page's input events.

#include "platform/win32/window_api.h"

class CefBrowserHost;

namespace cef_engine {

// Sends the message to the page; false when it is no input message.
bool SendWindowInput(CefBrowserHost& host, HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace cef_engine
