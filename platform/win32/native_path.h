#pragma once

// The boundary between the system's Windows-style paths and the file system's.

#include <string>

// UTF-8 path with every '\' turned into '/'.
std::string NativePath(const char* path);
std::string NativePath(const wchar_t* path);

// UTF-8 to wide and back, for the file functions' results.
std::wstring WideFromNative(const std::string& path);
std::string Utf8FromWide(const std::wstring& text);
