#pragma once

// The small registry readers and writer the launcher uses under HKEY_LOCAL_MACHINE. Keys are
// relative to it; they keep no state and report nothing beyond their results.

#include <string>

// The value's text up to its first NUL (at most 260 bytes), or empty when it cannot be read.
std::string ReadHklmString(const std::wstring& key, const std::string& value_name);
// The unsigned decimal text of a 32-bit value; "0" when it cannot be read.
std::string ReadHklmDwordText(const std::wstring& key, const std::string& value_name);
// 0 when the stored string already equals value, 1 after writing it, -1 when it could not be
// written. An empty alternate_key means there is none.
int WriteHklmStringIfChanged(const std::wstring& key,
                             const std::wstring& alternate_key,
                             const std::wstring& value_name,
                             const std::wstring& value);
