#pragma once

// The clipboard as the line uses it: Unicode text in, Unicode text out.

#include <string>

// What a paste inserts: the clipboard text's first line, cut to room characters, only digits
// when digits_only. Empty when the clipboard cannot be opened or holds no text.
std::wstring ReadPasteText(size_t room, bool digits_only);

// Replaces the clipboard's content by the text; false, with the clipboard unchanged or empty,
// when a step fails.
bool WriteClipboardText(const std::wstring& text);
