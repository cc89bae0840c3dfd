/*
 * Records the wanted visibility, but only on version 6.2 or later; on older systems requests are
 * ignored and wanted_visible stays false.
 */
#include "ui/core/on_screen_keyboard_manager.h"

#include "ui/core/windows_version.h"

namespace ui {

OnScreenKeyboardManager& OnScreenKeyboardManager::GetInstance() {
  static OnScreenKeyboardManager instance;
  return instance;
}

void OnScreenKeyboardManager::ShowOSK(bool show) {
  static const bool has_touch_keyboard = IsWindowsVersionOrLater(2);
  if (!has_touch_keyboard)
    return;
  show_ = show;
}

}  // namespace ui
