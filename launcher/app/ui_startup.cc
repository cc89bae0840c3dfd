#include "launcher/app/ui_startup.h"

#include <mutex>

#include <cstdio>

#include "launcher/app/exit_signals.h"
#include "launcher/data/skin_reload_service.h"
#include "platform/win32/window_api.h"
#include "ui/core/global_manager.h"
#include "windows/main_form.h"
#include "windows/main_form_trace.h"

namespace {

// Caption, system menu, sizing frame and minimise box; no maximise box.
constexpr DWORD kMainWindowStyle = 0xCE0000;

// A copy of the framework's language for the worker's analytics; the framework's own is the UI
// thread's.
std::mutex language_lock;
std::wstring& Language() {
  static auto* language = new std::wstring(L"zh_CN");
  return *language;
}

void TakeFrameworkLanguage() {
  std::lock_guard<std::mutex> hold(language_lock);
  Language() = ui::GlobalManager::GetLanguage();
}

}  // namespace

void StartUiServices() {
  TakeFrameworkLanguage();
  // A language change sets the framework's language just before it reloads the skin.
  SetSkinReloadService([] {
    TakeFrameworkLanguage();
    ui::GlobalManager::ReloadSkin(L"", {});
  });
}

void ShutdownUiFramework() {
  SetSkinReloadService(nullptr);
  ui::GlobalManager::Shutdown();
}

std::wstring CurrentUiLanguage() {
  std::lock_guard<std::mutex> hold(language_lock);
  return Language();
}

bool CreateMainWindow() {
  auto* form = new MainForm;
  HWND window = form->Create(nullptr, L"Launcher", kMainWindowStyle, 0, true, RECT{0, 0, 0, 0});
  if (!window) {
    // A launcher without its window could never be used or closed: end at once.
    fprintf(stderr, "launcher: the main window could not be made\n");
    PostQuitMessage(0);
    return false;
  }
  form->CenterWindow();
  form->ShowWindow(true, true);
  WatchExitSignals(window);
  launcher_windows::TraceReady(window);
  return true;
}
