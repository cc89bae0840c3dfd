/*
 * Turns a library name into a handle that is just the address of a private byte, the same on each
 * call.
 */
#include "platform/win32/system_modules.h"

#include <cwctype>
#include <string>

namespace {

// Only its address matters.
const char user32_marker = 0;

}  // namespace

HMODULE User32Module() {
  return const_cast<char*>(&user32_marker);
}

HMODULE SystemModuleNamed(LPCWSTR name) {
  if (!name)
    return nullptr;
  std::wstring lower;
  // The whole name is compared, so one with a folder in front finds nothing.
  for (const wchar_t* at = name; *at; ++at)
    lower.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(*at))));
  if (lower == L"user32.dll" || lower == L"user32")
    return User32Module();
  return nullptr;
}
