#pragma once

// The few path operations the framework and start-up need.

#include <list>
#include <string>

#include "platform/win32/windows_types.h"

namespace tbase {

// Every '/' becomes '\', then every pair of backslashes becomes one (one pass each).
std::wstring NormalizeFilePath(const std::wstring& path);

// The file of a module; null is the executable.
std::wstring GetModuleFilePath(HMODULE module);

// The prefix up to and including the last separator (the first character is not examined).
bool FilePathApartDirectory(const std::wstring& path, std::wstring& folder);

// The folder of the module holding the base library, ending in a separator; ".\" when unknown.
std::wstring GetCurrentModuleDirectory();

// Components each followed by "\" when a separator followed them; a leading separator is "\".
bool ParsePathComponents(const wchar_t* path, std::list<std::wstring>& components);

// Creates the folder and every missing parent.
bool CreateDirectoryTree(const std::wstring& path);

void CloseHandleIfSet(HANDLE& handle);

}  // namespace tbase
