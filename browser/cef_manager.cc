#include "browser/cef_manager.h"

#include "base/file_path.h"
#include "base/thread_registry.h"
#include "base/time_delta.h"
#include "platform/win32/environment_api.h"
#include "platform/win32/file_api.h"
#include "platform/win32/window_api.h"

namespace tov_comp {

CefManager* CefManager::GetInstance() {
  static CefManager manager;
  return &manager;
}

bool CefManager::AddCefDllToPath() {
  std::wstring folder = tbase::GetCurrentModuleDirectory() + L"cef";
  if (!PathIsDirectoryW(folder.c_str()))
    return false;
  std::wstring path;
  GetEnvironmentText(L"PATH", path);
  // ':' is this system's list separator; ';' would glue the folder to the next PATH entry.
  std::wstring joined = path.empty() ? folder : folder + L":" + path;
  SetEnvironmentVariableW(L"PATH", joined.c_str());
  SetEnvironmentVariableW(L"ComSpec", (folder + L"\\dummy_cmd.exe").c_str());
  return true;
}

bool CefManager::Initialize(const std::wstring&, const CefSettings&) {
  initialized_ = false;
  return false;
}

void CefManager::Shutdown() {
  initialized_ = false;
}

void CefManager::PostQuitMessage(int exit_code) {
  if (browser_count_ > 0) {
    ThreadRegistry::PostDelayedTask(
        kThreadUI, [this, exit_code] { PostQuitMessage(exit_code); },
        tbase::TimeDelta::FromMicroseconds(kQuitRetryMicroseconds));
    return;
  }
  ThreadRegistry::PostTask(kThreadUI, [exit_code] { ::PostQuitMessage(exit_code); });
}

}  // namespace tov_comp
