/*
 * Prints the box's line as UTF-8, with a null text or caption as empty, and picks the answer from
 * the button bits of `type` alone.
 */
#include <cstdio>
#include <string>

#include "platform/win32/message_box_api.h"
#include "platform/win32/native_path.h"

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
  std::string line = Utf8FromWide(caption ? caption : L"") + ": " + Utf8FromWide(text ? text : L"");
  std::fprintf(stderr, "%s\n", line.c_str());
  UINT buttons = type & 0xF;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}
