/*
 * Turns the parameters of a window message and the keyboard's state into CEF event flags. Mouse
 * events take Shift, Control and the buttons from wparam; key events take the modifiers from
 * GetKeyState and add where the key sits. Both start from the lock keys.
 */
#include "browser/cef_event_flags.h"

#include "platform/cef/cef_input_types.h"
#include "platform/win32/input_api.h"

namespace tov_comp {

namespace {

constexpr int kVkClear = 0x0C;
constexpr int kVkSeparator = 0x6C;
constexpr LPARAM kExtendedKey = 0x1000000;

bool IsDown(int key) {
  // GetKeyState sets the high bit for a held key, which makes the value negative; the low bit is
  // the toggle.
  return GetKeyState(key) < 0;
}

bool IsToggled(int key) {
  return (GetKeyState(key) & 1) != 0;
}

uint32_t LockFlags() {
  uint32_t flags = 0;
  if (IsToggled(VK_CAPITAL))
    flags |= EVENTFLAG_CAPS_LOCK_ON;
  if (IsToggled(VK_NUMLOCK))
    flags |= EVENTFLAG_NUM_LOCK_ON;
  return flags;
}

uint32_t SideOf(int left_key, int right_key) {
  // Left wins when both are held; the answer is 0 when neither is, as on release.
  if (IsDown(left_key))
    return EVENTFLAG_IS_LEFT;
  if (IsDown(right_key))
    return EVENTFLAG_IS_RIGHT;
  return 0;
}

bool IsNumericPadOnly(int key) {
  return key == kVkClear || (key >= VK_NUMPAD0 && key <= VK_DIVIDE && key != kVkSeparator) ||
         key == VK_NUMLOCK;
}

// Navigation keys come from the numeric pad unless the extended bit marks the separate block.
bool IsNavigationKey(int key) {
  // VK_PRIOR to VK_DOWN is one unbroken run of codes: paging, End, Home and the arrows.
  return (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE;
}

uint32_t KeyLocationFlags(int key, LPARAM lparam) {
  bool extended = (lparam & kExtendedKey) != 0;
  uint32_t key_pad = EVENTFLAG_IS_KEY_PAD;
  // Enter is the reverse of the navigation keys: here the extended bit marks the numeric pad's
  // key.
  if (key == VK_RETURN)
    return extended ? key_pad : 0;
  if (IsNavigationKey(key))
    return extended ? 0 : key_pad;
  if (IsNumericPadOnly(key))
    return EVENTFLAG_IS_KEY_PAD;
  switch (key) {
    // These three codes do not name a side, so the key state decides.
    case VK_SHIFT:
      return SideOf(VK_LSHIFT, VK_RSHIFT);
    case VK_CONTROL:
      return SideOf(VK_LCONTROL, VK_RCONTROL);
    case VK_MENU:
      return SideOf(VK_LMENU, VK_RMENU);
    case VK_LWIN:
      return EVENTFLAG_IS_LEFT;
    case VK_RWIN:
      return EVENTFLAG_IS_RIGHT;
    default:
      return 0;
  }
}

}  // namespace

uint32_t GetCefMouseModifiers(WPARAM wparam) {
  uint32_t flags = LockFlags();
  if (wparam & MK_SHIFT)
    flags |= EVENTFLAG_SHIFT_DOWN;
  if (wparam & MK_CONTROL)
    flags |= EVENTFLAG_CONTROL_DOWN;
  // wparam has no bit for Alt.
  if (IsDown(VK_MENU))
    flags |= EVENTFLAG_ALT_DOWN;
  if (wparam & MK_LBUTTON)
    flags |= EVENTFLAG_LEFT_MOUSE_BUTTON;
  if (wparam & MK_MBUTTON)
    flags |= EVENTFLAG_MIDDLE_MOUSE_BUTTON;
  if (wparam & MK_RBUTTON)
    flags |= EVENTFLAG_RIGHT_MOUSE_BUTTON;
  return flags;
}

uint32_t GetCefKeyboardModifiers(WPARAM key_code, LPARAM lparam) {
  uint32_t flags = LockFlags();
  if (IsDown(VK_SHIFT))
    flags |= EVENTFLAG_SHIFT_DOWN;
  if (IsDown(VK_CONTROL))
    flags |= EVENTFLAG_CONTROL_DOWN;
  if (IsDown(VK_MENU))
    flags |= EVENTFLAG_ALT_DOWN;
  return flags | KeyLocationFlags(static_cast<int>(key_code), lparam);
}

}  // namespace tov_comp
