#pragma once

// The download manager's speed limits, which LauncherData::ApplySettings re-applies after the
// player changed one. The update engine above this library provides them and start-up installs
// the service; without one (unit tests, tools) a changed limit only reaches the settings.

#include <functional>

// Start-up, before the worker starts; an empty service removes it.
void SetSpeedLimitService(std::function<void(int mode)> service);
// Worker thread: re-applies the limit of mode (0 the game download's, 1 the pre-download's) to the
// running transfers; nothing without a service.
void ApplySpeedLimitOnWorker(int mode);
