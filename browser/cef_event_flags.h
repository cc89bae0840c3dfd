#pragma once

// The runtime's modifier flags of a Windows mouse or key message, read with the key state of
// the moment. UI thread.

#include <cstdint>

#include "platform/win32/windows_types.h"

namespace tov_comp {

uint32_t GetCefMouseModifiers(WPARAM wparam);
uint32_t GetCefKeyboardModifiers(WPARAM key_code, LPARAM lparam);

}  // namespace tov_comp
