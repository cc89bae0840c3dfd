/*
 * Finds the touch and pointer functions of user32 by name at run time, so that the program also
 * starts on systems that lack some of them. The table is filled on the first request without an
 * override and then kept.
 */
#include "ui/framework/touch_functions.h"

#include "platform/win32/dynamic_function_api.h"
#include "platform/win32/file_api.h"

namespace ui {

namespace {

template <typename Function>
void LookUp(HMODULE user32, const char* name, Function& function) {
  // A missing export yields null, so callers must test a pointer before calling through it.
  function = reinterpret_cast<Function>(GetProcAddress(user32, name));
}

TouchFunctions LookUpAll() {
  TouchFunctions functions;
  // This takes no reference on the module, so there is nothing to release.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32)
    return functions;
  LookUp(user32, "GetTouchInputInfo", functions.get_touch_input_info);
  LookUp(user32, "CloseTouchInputHandle", functions.close_touch_input_handle);
  LookUp(user32, "GetPointerType", functions.get_pointer_type);
  LookUp(user32, "GetPointerTouchInfo", functions.get_pointer_touch_info);
  LookUp(user32, "GetPointerPenInfo", functions.get_pointer_pen_info);
  LookUp(user32, "RegisterTouchWindow", functions.register_touch_window);
  LookUp(user32, "UnregisterTouchWindow", functions.unregister_touch_window);
  return functions;
}

const TouchFunctions*& Override() {
  static const TouchFunctions* functions = nullptr;
  return functions;
}

}  // namespace

const TouchFunctions& GetTouchFunctions() {
  if (Override())
    return *Override();
  static const TouchFunctions looked_up = LookUpAll();
  return looked_up;
}

// The pointer is stored, not the table, which must outlive its use; null brings back the system's
// functions.
void SetTouchFunctionsForTesting(const TouchFunctions* functions) {
  Override() = functions;
}

}  // namespace ui
