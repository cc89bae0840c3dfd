#pragma once

// The UI language chosen in the settings, applied once the settings window is gone: the main
// window posts this to the UI thread with the settings' language code. UI thread.

#include <string>

// Nothing when the framework already runs in that language. Otherwise the framework's language,
// the UI font faces, the skin (through the skin reload service), the regional configuration, and
// kMsgReloadContent to the main window when that configuration loaded.
void ApplyUiLanguageTask(const std::wstring& language);
