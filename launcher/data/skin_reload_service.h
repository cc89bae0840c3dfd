#pragma once

// The UI framework's skin reload (GlobalManager::ReloadSkin with an empty resource path and no
// callback), which LauncherData::ReloadResources runs once the resource zip is open again. The
// framework sits above this library and installs the service when it starts; without one (no
// framework yet, unit tests, tools) the skin is not reloaded. UI thread.

#include <functional>

// An empty service removes it.
void SetSkinReloadService(std::function<void()> service);
// Reloads the skin through the installed service; nothing without one.
void ReloadSkinThroughService();
