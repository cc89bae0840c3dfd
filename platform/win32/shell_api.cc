/*
 * Opens a web address by starting the opener program directly with the address as its single
 * argument. The address is checked first, and a refusal or a failed start gives 2, while success
 * gives 42.
 */
#include "platform/win32/shell_api.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/handle.h"
#include "platform/win32/native_path.h"
#include "platform/win32/process_api.h"

namespace {
std::wstring g_web_opener = L"/usr/bin/xdg-open";
}

void SetWebOpenerForTesting(const std::wstring& program) {
  g_web_opener = program.empty() ? L"/usr/bin/xdg-open" : program;
}

bool IsOpenableWebAddress(const char* address) {
  if (!address)
    return false;
  bool web = strncasecmp(address, "http://", 7) == 0 || strncasecmp(address, "https://", 8) == 0;
  if (!web)
    return false;
  // The cast keeps UTF-8 bytes of 0x80 and above from becoming negative where char is signed,
  // which would class them as control characters.
  for (const char* p = address; *p; ++p) {
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
      return false;
  }
  return true;
}

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int) {
  auto refused = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(2));
  if (!verb || std::strcmp(verb, "open") != 0 || !IsOpenableWebAddress(file))
    return refused;
  std::vector<std::wstring> words = {L"xdg-open", WideFromNative(file)};
  PROCESS_INFORMATION information{};
  if (!CreateProcessWithArguments(g_web_opener, words, nullptr, &information))
    return refused;
  // Success means only that the opener started; its exit is not awaited.
  CloseHandle(information.hProcess);
  return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
}
