// skin_shot RESOURCE_DIR THEME_DIR SKIN_FOLDER SKIN_FILE OUTPUT.png [LANGUAGE]
//
// Opens the skin as a headless window the way the launcher opens its windows, runs its messages
// until the fade-in has ended, and writes the last presented frame as a PNG.

#include <cstdio>
#include <string>

#include "platform/win32/clock.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/native_path.h"
#include "platform/win32/window_style_api.h"
#include "tools/skin_shot/png_writer.h"
#include "tools/skin_shot/shot_window.h"
#include "ui/controls/control_factory.h"
#include "ui/core/global_manager.h"

namespace {

constexpr DWORD kSettleMilliseconds = 700;

std::wstring Wide(const char* text) {
  return WideFromNative(text);
}

// Runs the window's messages (paints, the fade's timers) for a while.
void RunMessages(DWORD milliseconds) {
  DWORD end = GetTickCount() + milliseconds;
  while (static_cast<int>(end - GetTickCount()) > 0) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    fprintf(
        stderr,
        "usage: skin_shot RESOURCE_DIR THEME_DIR SKIN_FOLDER SKIN_FILE OUTPUT.png [LANGUAGE]\n");
    return 2;
  }
  UseHeadlessWindows(true);
  ui::RegisterStandardControls();
  ui::GlobalManager::Startup(Wide(argv[1]), {}, Wide(argv[2]), Wide(argc > 6 ? argv[6] : "en"));
  auto* window = new ShotWindow(Wide(argv[3]), Wide(argv[4]));
  HWND handle = window->Create(nullptr, L"skin_shot", WS_POPUP, 0, true, RECT{0, 0, 0, 0});
  if (!handle) {
    fprintf(stderr, "skin_shot: the skin %s/%s did not open\n", argv[3], argv[4]);
    return 1;
  }
  window->CenterWindow();
  window->ShowWindow(true, true);
  RunMessages(kSettleMilliseconds);
  PresentedFrame frame;
  if (!GetPresentedFrame(handle, &frame) || frame.count == 0) {
    fprintf(stderr, "skin_shot: the window presented nothing\n");
    return 1;
  }
  if (!WritePresentedPng(argv[5], frame.pixels, frame.width, frame.height, frame.constant_alpha)) {
    fprintf(stderr, "skin_shot: cannot write %s\n", argv[5]);
    return 1;
  }
  printf("%s: %dx%d, %llu frames\n", argv[5], frame.width, frame.height,
         static_cast<unsigned long long>(frame.count));
  DestroyWindow(handle);
  return 0;
}
