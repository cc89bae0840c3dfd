#pragma once

// Conversions between UTF-8, the ANSI code page and wide text. Each clears its output first.

#include <string>

#include "platform/win32/code_page.h"

namespace tbase {

// Invalid sequences are replaced, not refused. False only when the platform's length query fails.
bool UTF8ToUTF16(const char* utf8, std::wstring& output);
bool UTF16ToUTF8(const wchar_t* utf16, std::string& output);

// Convert exactly the string's length, embedded zeros included; true also for an empty result.
bool MBCSToUnicode(const std::string& input, std::wstring& output, UINT code_page = CP_UTF8);
bool UnicodeToMBCS(const std::wstring& input, std::string& output, UINT code_page = CP_UTF8);

// The same, returning the result (empty on failure).
std::wstring UTF8ToUTF16(const std::string& utf8);
std::string UTF16ToUTF8(const std::wstring& utf16);

}  // namespace tbase
