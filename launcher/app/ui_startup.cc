#include "launcher/app/ui_startup.h"

#include <mutex>

#include "launcher/data/skin_reload_service.h"
#include "ui/core/global_manager.h"

namespace {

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
