#pragma once

// The touch and pointer functions of user32, which older systems lack: looked up by name once.
// A missing function is null and the framework skips what needs it. Tests put in their own.

#include "platform/win32/input_api.h"

namespace ui {

struct TouchFunctions {
  BOOL (*get_touch_input_info)
  (HTOUCHINPUT input, UINT count, TOUCHINPUT* inputs, int size) = nullptr;
  BOOL (*close_touch_input_handle)(HTOUCHINPUT input) = nullptr;
  BOOL (*get_pointer_type)(UINT pointer_id, POINTER_INPUT_TYPE* type) = nullptr;
  BOOL (*get_pointer_touch_info)(UINT pointer_id, POINTER_TOUCH_INFO* info) = nullptr;
  BOOL (*get_pointer_pen_info)(UINT pointer_id, POINTER_PEN_INFO* info) = nullptr;
  BOOL (*register_touch_window)(HWND window, ULONG flags) = nullptr;
  BOOL (*unregister_touch_window)(HWND window) = nullptr;
};

const TouchFunctions& GetTouchFunctions();

// Replaces the looked-up functions until called again with null.
void SetTouchFunctionsForTesting(const TouchFunctions* functions);

}  // namespace ui
