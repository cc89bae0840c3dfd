#pragma once

// What the launcher adds to the UI framework's start-up, on the UI thread: the skin reload that
// the launcher data asks for, the UI language as other threads read it, and the main window.

#include <string>

// After GlobalManager::Startup: installs the skin reload service and takes the language.
void StartUiServices();
// Removes the skin reload service and tears the framework's global resources down.
void ShutdownUiFramework();
// The language the framework runs in ("zh_CN" before start-up); any thread.
std::wstring CurrentUiLanguage();
// Makes, centres and shows the main window, which lives until the program ends; false, with the
// UI loop told to end, when it cannot be made.
bool CreateMainWindow();
