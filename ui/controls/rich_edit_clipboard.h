#pragma once

// The clipboard work of a digits-only paste: read the text, put the digits in its place and,
// once the paste is done, the text back. UI thread.

#include <string>

namespace ui {

// The clipboard's text, Unicode when offered, else the 8-bit text; false when the clipboard
// cannot be opened or holds no text.
bool ReadClipboardText(std::wstring& text);

// Replaces the clipboard by the text as Unicode; on any failing step the clipboard is closed
// and left as that step left it.
void SetClipboardUnicodeText(const std::wstring& text);

// The characters '0' to '9' of the text, in order.
std::wstring KeepDigits(const std::wstring& text);

}  // namespace ui
