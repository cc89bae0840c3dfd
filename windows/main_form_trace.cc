/*
 * Formats the main window's events as text and sends them through TraceLine, which asks for the
 * environment variable on every call, so no set-up call is needed.
 */
#include "windows/main_form_trace.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "launcher/data/app_messages.h"
#include "platform/win32/environment_api.h"

namespace launcher_windows {

bool MessageTraceOn() {
  std::wstring value;
  return GetEnvironmentText(L"LAUNCHER_TRACE_MESSAGES", value) && value == L"1";
}

void TraceLine(const std::string& line) {
  if (!MessageTraceOn())
    return;
  // Flushed at once, so that a program reading through a pipe sees the line without waiting for a
  // full buffer.
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void TraceReady(HWND window) {
  TraceLine("ready " + std::to_string(reinterpret_cast<uintptr_t>(window)));
}

void TraceMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (!IsApplicationMessage(message) || !MessageTraceOn())
    return;
  // The longest line needs 61 characters with its terminator: 8 for the word and space, 10 for the
  // id, 20 for each value and two spaces.
  char line[96];
  std::snprintf(line, sizeof(line), "message %u %" PRIu64 " %" PRId64, message,
                static_cast<uint64_t>(wparam), static_cast<int64_t>(lparam));
  TraceLine(line);
}

bool IsApplicationMessage(UINT message) {
  switch (message) {
    case kMsgTrayIcon:
    case kMsgShowMainWindow:
    case kMsgHideToTray:
    case kMsgExitLauncher:
    case kMsgRefreshUi:
    case kMsgCheckProgress:
    case kMsgDownloadSpeed:
    case kMsgDownloadProgress:
    case kMsgDownloadPaused:
    case kMsgReloadContent:
    case kMsgReloadPages:
    case kMsgRefreshGameButton:
    case kMsgPreDlcPage:
    case kMsgPreDlcTimer:
    case kMsgTopWindow:
      return true;
    default:
      // Ids between the two bounds, both included, need no case of their own; others must be
      // listed above.
      return message >= kMsgGameWindowHello && message <= kMsgGamePing;
  }
}

}  // namespace launcher_windows
