// The main window's registration: the target of PostToMainWindow and the mark by which a second
// launcher finds the first.

#include "windows/main_form_mark.h"
#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "platform/win32/top_level_window_api.h"

void LauncherData::SetMainWindow(HWND window) {
  DCHECK_CURRENTLY_ON(kThreadUI);
  if (!window) {
    if (main_window)
      RemovePropW(main_window, kMainWindowMark);
    main_window = nullptr;
    return;
  }
  main_window = window;
  SetPropW(window, kMainWindowMark, reinterpret_cast<HANDLE>(window));
}
