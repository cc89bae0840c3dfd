#pragma once

// printf-style formatting into strings, with the Windows meaning of the format:
// in a wide format "%s" and "%c" take wide text and "%hs", "%S" narrow text; in a narrow format
// the reverse. "%I64d", "%I32d" and "%Id" are accepted. Narrow text is UTF-8. "%n" writes nothing.

#include <cstdarg>
#include <string>

namespace tbase {

// The longest text formatting can produce, in characters, is one less than this.
constexpr size_t kMaxFormattedChars = 33554432;

std::wstring StringPrintf(const wchar_t* format, ...);
std::string StringPrintf(const char* format, ...);

// Appends the formatted text; appends nothing on a formatting error or a text too long.
void StringAppendV(const wchar_t* format, va_list args, std::wstring& output);
void StringAppendV(const char* format, va_list args, std::string& output);

}  // namespace tbase
