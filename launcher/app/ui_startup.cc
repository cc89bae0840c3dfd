#include "launcher/app/ui_startup.h"

#include <mutex>

#include "platform/win32/global_memory.h"
#include "ui/core/global_manager.h"
#include "ui/core/language_table.h"

namespace {

std::mutex language_lock;
std::wstring& Language() {
  static auto* language = new std::wstring(L"zh_CN");
  return *language;
}

void LoadLanguageFile(const std::wstring& language) {
  std::wstring path = L"lang\\" + language + L".ini";
  if (HGLOBAL block = ui::GlobalManager::GetZipData(path)) {
    ui::LanguageTable::GetInstance().LoadFromMemory(block);
    GlobalFree(block);
    return;
  }
  ui::LanguageTable::GetInstance().LoadFromFile(ui::GlobalManager::GetResourcePath() + path);
}

}  // namespace

void StartUiGlobalResources(const std::wstring& resource_path,
                            const std::wstring&,
                            const std::wstring& language) {
  ui::GlobalManager::SetResourcePath(resource_path);
  {
    std::lock_guard<std::mutex> hold(language_lock);
    Language() = language;
  }
  LoadLanguageFile(language);
}

void ShutdownUiGlobalResources() {
  ui::GlobalManager::CloseZip();
}

std::wstring CurrentUiLanguage() {
  std::lock_guard<std::mutex> hold(language_lock);
  return Language();
}
