#pragma once

// The lenient readers of skin attribute values: integers, lists of integers, sizes and bools.
// Skin authors separate list numbers with any single character, so a reader never fails: a value
// without digits reads as 0.

#include <string>

#include "platform/win32/window_api.h"

namespace ui {

// A signed decimal integer: optional leading blanks, an optional sign, then digits; reading
// stops at the first other character and clamps to the int range. Starts at `start`; `end`, when
// given, receives the position after the last digit, or `start` when there were none.
int ReadAttributeInt(const std::wstring& text, size_t start = 0, size_t* end = nullptr);

// "a,b" and "a,b,c,d": each number is read one character after the previous one ended.
SIZE ReadAttributeSize(const std::wstring& text);
POINT ReadAttributePoint(const std::wstring& text);
RECT ReadAttributeRect(const std::wstring& text);

// "stretch" -1, "auto" -2, anything else an integer.
int ReadAttributeDimension(const std::wstring& text);

// Exactly "true".
bool ReadAttributeBool(const std::wstring& text);

}  // namespace ui
