// A stand-in for the game, for tests: it records how it was started, holds the game's instance
// lock, and with a display opens a window of class "UnityWndClass" marked with "_ZOR_GAME_",
// greets the launcher with 2525 and posts it the queries listed in FAKE_GAME_QUERIES
// (comma-separated ids). Every line it records goes to "fake_game_record.txt" beside the
// executable and to standard output: "folder", "arg" (one per word), "window", "hello",
// "received <id> <wParam> <lParam>". The file is replaced by rename, so a reader never sees a
// record half written, and before the line goes out, so a reader that saw the line finds it in
// the file. It runs until SIGINT, SIGTERM or WM_CLOSE.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/console_api.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"
#include "platform/win32/named_object_api.h"
#include "platform/win32/native_path.h"
#include "platform/win32/top_level_window_api.h"

namespace {

constexpr UINT kGameWindowHello = 2525;
constexpr wchar_t kClassName[] = L"UnityWndClass";

std::string record_path;
std::string record;
HWND game_window = nullptr;

void Record(const std::string& line) {
  record += line + "\n";
  std::string temporary = record_path + ".tmp";
  if (FILE* file = std::fopen(temporary.c_str(), "wb")) {
    bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    if (std::fclose(file) == 0 && written)
      std::rename(temporary.c_str(), record_path.c_str());
  }
  std::printf("game: %s\n", line.c_str());
  std::fflush(stdout);
}

std::string ExecutableFolder() {
  wchar_t path[4096];
  DWORD length = GetModuleFileNameW(nullptr, path, 4096);
  std::string native = NativePath(std::wstring(path, length).c_str());
  return native.substr(0, native.rfind('/') + 1);
}

LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    // A question to the display after the destroy: once answered, the window is gone there,
    // so whoever saw this process end finds no window left.
    IsWindow(window);
    PostQuitMessage(0);
    return 0;
  }
  if (message >= WM_USER) {
    char line[96];
    std::snprintf(line, sizeof(line), "received %u %" PRIu64 " %" PRId64, message,
                  static_cast<uint64_t>(wparam), static_cast<int64_t>(lparam));
    Record(line);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

BOOL OnConsoleEvent(DWORD) {
  PostMessageW(game_window, WM_CLOSE, 0, 0);
  return TRUE;
}

HWND FindLauncherWindow() {
  // A window that closes during the walk is passed over; it does not end the walk.
  for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window;
       window = GetWindow(window, GW_HWNDNEXT)) {
    if (GetPropW(window, L"_ZOR_LAUNCHER_") == reinterpret_cast<HANDLE>(window))
      return window;
  }
  return nullptr;
}

std::vector<UINT> Queries() {
  std::vector<UINT> ids;
  const char* text = std::getenv("FAKE_GAME_QUERIES");
  for (const char* cursor = text ? text : ""; *cursor;) {
    char* end = nullptr;
    unsigned long id = std::strtoul(cursor, &end, 10);
    if (end == cursor)
      break;
    ids.push_back(static_cast<UINT>(id));
    cursor = *end == ',' ? end + 1 : end;
  }
  return ids;
}

void GreetLauncher() {
  HWND launcher = FindLauncherWindow();
  if (!launcher)
    return;
  PostMessageW(launcher, kGameWindowHello, 0, reinterpret_cast<LPARAM>(game_window));
  Record("hello " + std::to_string(reinterpret_cast<uintptr_t>(launcher)));
  for (UINT id : Queries())
    PostMessageW(launcher, id, 0, reinterpret_cast<LPARAM>(game_window));
}

// What an earlier run recorded stays at the front, as when the file was appended to.
std::string EarlierRecord() {
  std::string text;
  if (FILE* file = std::fopen(record_path.c_str(), "rb")) {
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof(chunk), file)) > 0;)
      text.append(chunk, got);
    std::fclose(file);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  record_path = ExecutableFolder() + "fake_game_record.txt";
  record = EarlierRecord();
  wchar_t folder[4096];
  DWORD length = GetCurrentDirectoryW(4096, folder);
  Record("folder " + Utf8FromWide(std::wstring(folder, length)));
  for (int i = 1; i < argc; ++i)
    Record(std::string("arg ") + argv[i]);
  HANDLE instance = CreateMutexW(nullptr, TRUE, L"_Tarn_Instance_");

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = Procedure;
  window_class.lpszClassName = kClassName;
  RegisterClassExW(&window_class);
  // Without a display a top-level window would live in memory, where the launcher cannot see it.
  if (GetDesktopWindow())
    game_window = CreateWindowExW(0, kClassName, L"TARN", 0, 0, 0, 64, 64, nullptr, nullptr,
                                  nullptr, nullptr);
  bool on_display = game_window != nullptr;
  if (!on_display)
    game_window = CreateWindowExW(0, kClassName, L"TARN", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  if (on_display) {
    SetPropW(game_window, L"_ZOR_GAME_", reinterpret_cast<HANDLE>(game_window));
    ShowWindow(game_window, SW_SHOW);
    Record("window " + std::to_string(reinterpret_cast<uintptr_t>(game_window)));
    GreetLauncher();
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0)
    DispatchMessageW(&message);
  if (instance)
    CloseHandle(instance);
  return 0;
}
