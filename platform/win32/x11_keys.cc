/*
 * Turns an X key event into the virtual key, scan code and extended bit of a Windows key event.
 * Letters, digits, keypad digits and F1 to F12 are computed from their place in a run of
 * consecutive keysyms; other keys come from one table. The scan code starts as the one derived
 * from the X key code, and a table row that names its own replaces it. Nothing is kept between
 * calls, so a result depends on the arguments alone.
 */
#include "platform/win32/x11_keys.h"

#include <X11/keysym.h>

#include <iterator>

#include "platform/win32/input_api.h"

namespace {

// A scan_code of 0 means the row has none of its own and the one from the key code stands.
struct KeysymKey {
  unsigned long keysym;
  int virtual_key;
  // The PC scan code with the extended bit for keys whose X key code does not give it.
  UINT scan_code;
  // Read only when scan_code is not 0, so a row that sets it must give a scan code too.
  bool extended;
};

// Keys that are not letters, digits or function keys.
constexpr KeysymKey kKeys[] = {
    {XK_BackSpace, VK_BACK, 0, false},
    {XK_Tab, VK_TAB, 0, false},
    {XK_ISO_Left_Tab, VK_TAB, 0, false},
    {XK_Return, VK_RETURN, 0, false},
    {XK_KP_Enter, VK_RETURN, 0x1C, true},
    {XK_Escape, VK_ESCAPE, 0, false},
    {XK_space, VK_SPACE, 0, false},
    {XK_Pause, VK_PAUSE, 0, false},
    {XK_Caps_Lock, VK_CAPITAL, 0, false},
    {XK_Num_Lock, VK_NUMLOCK, 0x45, false},
    {XK_Scroll_Lock, VK_SCROLL, 0, false},
    {XK_Prior, VK_PRIOR, 0x49, true},
    {XK_Next, VK_NEXT, 0x51, true},
    {XK_End, VK_END, 0x4F, true},
    {XK_Home, VK_HOME, 0x47, true},
    {XK_Left, VK_LEFT, 0x4B, true},
    {XK_Up, VK_UP, 0x48, true},
    {XK_Right, VK_RIGHT, 0x4D, true},
    {XK_Down, VK_DOWN, 0x50, true},
    {XK_Insert, VK_INSERT, 0x52, true},
    {XK_Delete, VK_DELETE, 0x53, true},
    {XK_KP_Prior, VK_PRIOR, 0x49, false},
    {XK_KP_Next, VK_NEXT, 0x51, false},
    {XK_KP_End, VK_END, 0x4F, false},
    {XK_KP_Home, VK_HOME, 0x47, false},
    {XK_KP_Left, VK_LEFT, 0x4B, false},
    {XK_KP_Up, VK_UP, 0x48, false},
    {XK_KP_Right, VK_RIGHT, 0x4D, false},
    {XK_KP_Down, VK_DOWN, 0x50, false},
    {XK_KP_Insert, VK_INSERT, 0x52, false},
    {XK_KP_Delete, VK_DELETE, 0x53, false},
    {XK_KP_Multiply, VK_MULTIPLY, 0, false},
    {XK_KP_Add, VK_ADD, 0, false},
    {XK_KP_Subtract, VK_SUBTRACT, 0, false},
    {XK_KP_Decimal, VK_DECIMAL, 0, false},
    {XK_KP_Divide, VK_DIVIDE, 0x35, true},
    {XK_Shift_L, VK_SHIFT, 0x2A, false},
    {XK_Shift_R, VK_SHIFT, 0x36, false},
    {XK_Control_L, VK_CONTROL, 0x1D, false},
    {XK_Control_R, VK_CONTROL, 0x1D, true},
    {XK_Alt_L, VK_MENU, 0x38, false},
    {XK_Meta_L, VK_MENU, 0x38, false},
    {XK_Alt_R, VK_MENU, 0x38, true},
    {XK_ISO_Level3_Shift, VK_MENU, 0x38, true},
    {XK_Super_L, VK_LWIN, 0x5B, true},
    {XK_Super_R, VK_RWIN, 0x5C, true},
    {XK_Menu, VK_APPS, 0x5D, true},
    {XK_semicolon, VK_OEM_1, 0, false},
    {XK_equal, VK_OEM_PLUS, 0, false},
    {XK_comma, VK_OEM_COMMA, 0, false},
    {XK_minus, VK_OEM_MINUS, 0, false},
    {XK_period, VK_OEM_PERIOD, 0, false},
    {XK_slash, VK_OEM_2, 0, false},
    {XK_grave, VK_OEM_3, 0, false},
    {XK_bracketleft, VK_OEM_4, 0, false},
    {XK_backslash, VK_OEM_5, 0, false},
    {XK_bracketright, VK_OEM_6, 0, false},
    {XK_apostrophe, VK_OEM_7, 0, false},
    {XK_less, VK_OEM_102, 0, false},
};

// Returns a pointer into the constant table, which stays valid, or null when no row matches.
const KeysymKey* FindKey(unsigned long keysym) {
  for (const KeysymKey& key : kKeys) {
    if (key.keysym == keysym)
      return &key;
  }
  return nullptr;
}

// X key codes are the Linux input codes plus 8; below 0x59 those are the PC scan codes.
UINT ScanCodeOfKeycode(unsigned int keycode) {
  // Key code 38 gives 30 (0x1E), while 97 gives exactly 0x59 and so 0, meaning no scan code is
  // known from the key code.
  if (keycode < 8 || keycode - 8 >= 0x59)
    return 0;
  return keycode - 8;
}

}  // namespace

// Both letter cases give the same key: XK_a and XK_A are both 'A'. Shifted symbols such as
// XK_exclam have no row and give 0, which is why callers pass the unshifted keysym.
int VirtualKeyFromKeysym(unsigned long keysym) {
  if (keysym >= XK_a && keysym <= XK_z)
    return 'A' + static_cast<int>(keysym - XK_a);
  if (keysym >= XK_A && keysym <= XK_Z)
    return 'A' + static_cast<int>(keysym - XK_A);
  if (keysym >= XK_0 && keysym <= XK_9)
    return '0' + static_cast<int>(keysym - XK_0);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return VK_NUMPAD0 + static_cast<int>(keysym - XK_KP_0);
  // XK_F5 lies 4 past XK_F1 and gives VK_F1 + 4; function keys above F12 fall through to the
  // table, which has none, and give 0.
  if (keysym >= XK_F1 && keysym <= XK_F12)
    return VK_F1 + static_cast<int>(keysym - XK_F1);
  const KeysymKey* key = FindKey(keysym);
  return key ? key->virtual_key : 0;
}

KeyInput KeyInputFromX(unsigned long keysym, unsigned int keycode, bool down) {
  KeyInput input;
  // A keysym without a virtual key still yields an input, with virtual_key 0 and whatever scan
  // code the key code gives.
  input.virtual_key = VirtualKeyFromKeysym(keysym);
  input.down = down;
  input.scan_code = ScanCodeOfKeycode(keycode);
  const KeysymKey* key = FindKey(keysym);
  // The arrow block and the keypad share virtual keys and scan codes, so the extended bit is what
  // separates them: XK_Up and XK_KP_Up both give VK_UP and 0x48, but only the first is extended.
  if (key && key->scan_code != 0) {
    input.scan_code = key->scan_code;
    input.extended = key->extended;
  }
  return input;
}
