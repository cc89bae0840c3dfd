/*
 * Looks functions up by name in a fixed table that belongs to the user32 module. Other modules,
 * ordinals and unknown names give null with the last error set, which callers can take as the
 * function being absent.
 */
#include <cstdint>
#include <cstring>

#include "platform/win32/dynamic_function_api.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/monitor_api.h"
#include "platform/win32/monitor_dpi.h"
#include "platform/win32/system_modules.h"

namespace {

constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

// Awareness is what this process has anyway: pixels are the display's.
int SetProcessDpiAwarenessInternal(int) {
  // Zero is the success code here, unlike in the BOOL functions below.
  return 0;
}

BOOL SetProcessDPIAware() {
  return TRUE;
}

BOOL GetDpiForMonitorInternal(HMONITOR, int, UINT* x, UINT* y) {
  // Both outputs are required; they receive the same value, whatever the monitor or the kind of
  // DPI asked for.
  if (!x || !y)
    return FALSE;
  *x = *y = static_cast<UINT>(MonitorDpi());
  return TRUE;
}

// The pointer has lost its signature, so whoever looks it up must cast it back to the exact type
// before calling.
struct ExportedFunction {
  const char* name;
  FARPROC function;
};

const ExportedFunction kUser32Functions[] = {
    {"SetProcessDpiAwarenessInternal", reinterpret_cast<FARPROC>(&SetProcessDpiAwarenessInternal)},
    {"SetProcessDPIAware", reinterpret_cast<FARPROC>(&SetProcessDPIAware)},
    {"GetDpiForMonitorInternal", reinterpret_cast<FARPROC>(&GetDpiForMonitorInternal)},
};

// Names below 64 Ki are ordinals, which nothing here exports.
bool IsOrdinal(LPCSTR name) {
  return reinterpret_cast<uintptr_t>(name) < 0x10000;
}

}  // namespace

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  // Ordinals are ruled out first, because strcmp would read such a small number as an address.
  if (module == User32Module() && !IsOrdinal(name)) {
    for (const ExportedFunction& exported : kUser32Functions) {
      if (std::strcmp(exported.name, name) == 0)
        return exported.function;
    }
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}
