#pragma once

// Which characters may enter the line, and how much of a text does: a single line holds no line
// break and no control character, a digits-only line only 0 to 9, and the room left caps it.

#include <string>

bool IsLineBreak(wchar_t character);
// A printable Unicode scalar value (no control character, surrogate or value beyond U+10FFFF).
bool IsInsertable(wchar_t character, bool digits_only);

// The characters of text that enter, up to its first zero or line break and at most room of
// them. Looks at no more of text than that: stops once the room is filled, and never reads past
// max_scan characters.
std::wstring TakeInsertable(const wchar_t* text, size_t max_scan, size_t room, bool digits_only);

// The text up to its first line break.
std::wstring FirstLine(const std::wstring& text);
