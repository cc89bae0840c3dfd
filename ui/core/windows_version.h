#pragma once

// The framework's question about the system version: fades need 6.0, the touch keyboard 6.2.

namespace ui {

// True when the system is version 6.minor or later.
bool IsWindowsVersionOrLater(int minor);

}  // namespace ui
