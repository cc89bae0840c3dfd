// skin_shot RESOURCE_DIR THEME_DIR SKIN_FOLDER SKIN_FILE OUTPUT.png [LANGUAGE]
// skin_shot --main-window RESOURCE_DIR THEME_DIR OUTPUT.png [LANGUAGE]
//
// Opens the skin as a headless window the way the launcher opens its windows, runs its messages
// until the fade-in has ended, and writes the last presented frame as a PNG. With --main-window
// the window is the launcher's main window, with what its own code builds into its skin.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/clock.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/native_path.h"
#include "platform/win32/window_style_api.h"
#include "tools/skin_shot/main_window_shot.h"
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

struct Arguments {
  bool main_window = false;
  const char* resource_dir = nullptr;
  const char* theme_dir = nullptr;
  const char* folder = "";
  const char* file = "";
  const char* output = nullptr;
  const char* language = "en";
};

bool ReadArguments(int argc, char** argv, Arguments& arguments) {
  arguments.main_window = argc > 1 && strcmp(argv[1], "--main-window") == 0;
  int first = arguments.main_window ? 2 : 1;
  int needed = arguments.main_window ? 3 : 5;
  if (argc - first < needed)
    return false;
  char** word = argv + first;
  arguments.resource_dir = *word++;
  arguments.theme_dir = *word++;
  if (arguments.main_window) {
    arguments.folder = "main";
    arguments.file = "skin.xml";
  } else {
    arguments.folder = *word++;
    arguments.file = *word++;
  }
  arguments.output = *word++;
  if (word < argv + argc)
    arguments.language = *word;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!ReadArguments(argc, argv, arguments)) {
    fprintf(stderr,
            "usage: skin_shot RESOURCE_DIR THEME_DIR SKIN_FOLDER SKIN_FILE OUTPUT.png [LANGUAGE]\n"
            "       skin_shot --main-window RESOURCE_DIR THEME_DIR OUTPUT.png [LANGUAGE]\n");
    return 2;
  }
  UseHeadlessWindows(true);
  ui::RegisterStandardControls();
  ui::GlobalManager::Startup(Wide(arguments.resource_dir), {}, Wide(arguments.theme_dir),
                             Wide(arguments.language));
  ui::WindowImplBase* window = nullptr;
  HWND handle = nullptr;
  if (arguments.main_window) {
    window = MakeMainWindow(arguments.language);
    handle = window->Create(nullptr, L"Launcher", 0xCE0000, 0, true, RECT{0, 0, 0, 0});
  } else {
    window = new ShotWindow(Wide(arguments.folder), Wide(arguments.file));
    handle = window->Create(nullptr, L"skin_shot", WS_POPUP, 0, true, RECT{0, 0, 0, 0});
  }
  if (!handle) {
    fprintf(stderr, "skin_shot: the skin %s/%s did not open\n", arguments.folder, arguments.file);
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
  if (!WritePresentedPng(arguments.output, frame.pixels, frame.width, frame.height,
                         frame.constant_alpha)) {
    fprintf(stderr, "skin_shot: cannot write %s\n", arguments.output);
    return 1;
  }
  printf("%s: %dx%d, %llu frames\n", arguments.output, frame.width, frame.height,
         static_cast<unsigned long long>(frame.count));
  DestroyWindow(handle);
  return 0;
}
