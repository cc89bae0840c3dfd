/*
 * Prepares the environment for the browser runtime, starts and stops it, and delays the end of the
 * UI loop until the browser count is zero. Initialize fills the caller's settings through
 * GetCefSetting and passes the same application object to the subprocess check and to the start
 * itself.
 */
#include "browser/cef_manager.h"

#include "base/file_path.h"
#include "base/thread_registry.h"
#include "base/time_delta.h"
#include "browser/client_app.h"
#include "platform/cef/cef_runtime.h"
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

bool CefManager::Initialize(const std::wstring& data_folder, CefSettings& settings) {
  CefEnableHighDPISupport();
  // Set before the start because both GetCefSetting and ClientApp's command-line hook read it.
  is_enable_offset_render_ = true;
  CefMainArgs main_args(nullptr);
  CefRefPtr<ClientApp> app = new ClientApp;
  // A result of 0 or more is the exit code of a finished subprocess; the browser process gets -1
  // and goes on.
  if (CefExecuteProcess(main_args, app, nullptr) >= 0)
    return false;
  GetCefSetting(data_folder, settings);
  bool result = CefInitialize(main_args, settings, app, nullptr);
  // The hidden popup and child window that tie the runtime's UI thread to this one are a need
  // of another windowing system; nothing here waits on them.
  initialized_ = result;
  return result;
}

void CefManager::GetCefSetting(const std::wstring& data_folder, CefSettings& settings) {
  if (!PathIsDirectoryW(data_folder.c_str()))
    tbase::CreateDirectoryTree(data_folder);
  settings.no_sandbox = 1;
  // The names are appended directly, so the folder must end in a separator: "D:\data\" gives
  // "D:\data\cef.log".
  settings.cache_path = data_folder + L"CefLocalStorage";
  settings.log_file = data_folder + L"cef.log";
  settings.single_process = 0;
  // The runtime runs its browser UI loop on a thread of its own, so the launcher's loop does not
  // have to drive it.
  settings.multi_threaded_message_loop = 1;
  settings.windowless_rendering_enabled = is_enable_offset_render_;
  settings.browser_subprocess_path = std::wstring(L".\\cef") + L"\\cef_helper.exe";
}

void CefManager::Shutdown() {
  CefShutdown();
  initialized_ = false;
}

void CefManager::PostQuitMessage(int exit_code) {
  if (browser_count_ != 0) {
    // Tries again after 500000 microseconds, half a second, for as long as a browser is counted.
    // The weak callback drops the retry if the manager is gone.
    ThreadRegistry::PostDelayedTask(
        kThreadUI, ToWeakCallback([this, exit_code] { PostQuitMessage(exit_code); }),
        tbase::TimeDelta::FromMicroseconds(kQuitRetryMicroseconds));
    return;
  }
  // The system call ends the loop of the thread it runs on, so it is posted to the UI thread.
  ThreadRegistry::PostTask(kThreadUI, [exit_code] { ::PostQuitMessage(exit_code); });
}

}  // namespace tov_comp
