#include "platform/win32/cursor_api.h"

#include <atomic>

namespace {

std::atomic<HCURSOR> current_cursor{nullptr};

bool IsSystemCursor(LPCWSTR name) {
  return name == IDC_ARROW || name == IDC_IBEAM || name == IDC_HAND;
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance || !IsSystemCursor(name))
    return nullptr;
  // The id itself serves as the handle: one per system cursor, nothing to free.
  return reinterpret_cast<HCURSOR>(const_cast<wchar_t*>(name));
}

HCURSOR SetCursor(HCURSOR cursor) {
  return current_cursor.exchange(cursor);
}

HCURSOR GetCursor() {
  return current_cursor.load();
}
