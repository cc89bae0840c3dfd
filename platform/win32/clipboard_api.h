#pragma once

// The clipboard: one text shared by every window of the process and, where a display is
// connected, with other programs. Text is the only format; CF_UNICODETEXT blocks hold wchar_t
// text and CF_TEXT blocks UTF-8 text, each with a terminating zero. Blocks handed to
// SetClipboardData belong to the clipboard afterwards; those from GetClipboardData stay its own
// and are valid until the clipboard is next emptied or closed.

#include "platform/win32/global_memory.h"
#include "platform/win32/window_api.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;

// Fails while another thread has the clipboard open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Only while open; the process then owns the clipboard.
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
HANDLE GetClipboardData(UINT format);
// Only while open. Null for another format or an unreadable block.
HANDLE SetClipboardData(UINT format, HANDLE data);
