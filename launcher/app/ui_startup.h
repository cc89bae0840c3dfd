#pragma once

// The UI framework's global resources for the launcher, on the UI thread: the resource root and
// the language strings. The rest of the framework's start-up (DPI, drawing, fonts, the global
// skin) joins these two calls when the window framework is built.

#include <string>

void StartUiGlobalResources(const std::wstring& resource_path,
                            const std::wstring& theme_folder,
                            const std::wstring& language);
void ShutdownUiGlobalResources();
// The language the framework runs in ("zh_CN" before start-up).
std::wstring CurrentUiLanguage();
