// The launcher's entry point: the working folder, the command-line modes, one launcher at a time,
// the browser runtime when it is installed, then the UI thread until the launcher closes.

#include <memory>
#include <string>
#include <vector>

#include "analytics/launcher_analytics.h"
#include "analytics/machine_facts.h"
#include "base/code_page_conversion.h"
#include "base/file_path.h"
#include "browser/cef_manager.h"
#include "launcher/app/main_thread.h"
#include "launcher/app/single_instance.h"
#include "launcher/app/startup.h"
#include "launcher/app/ui_startup.h"
#include "launcher/data/speed_limit_service.h"
#include "launcher/game/game_process.h"
#include "launcher/update/download_manager.h"
#include "platform/win32/file_api.h"
#include "platform/win32/ole_api.h"

namespace {

void RunMainThread() {
  MainThread main_thread;
  main_thread.RunOnCurrentThreadWithLoop(tbase::FrameworkThread::kUILoop);
}

int wWinMain(const std::vector<std::wstring>& words) {
  std::wstring folder = tbase::GetCurrentModuleDirectory();
  SetCurrentDirectoryW(folder.c_str());
  if (RunCommandLineMode(words))
    return 0;
  if (!ClaimSingleInstance()) {
    RaiseFirstLauncher();
    return 0;
  }
  tov_comp::CefManager* browser = tov_comp::CefManager::GetInstance();
  bool runtime = browser->AddCefDllToPath();
  if (runtime) {
    OleInitialize(nullptr);
    tov_comp::CefSettings settings;
    browser->Initialize(folder + L"cef_temp\\", settings);
  }
  // The analytics need these before the worker starts.
  InstallAnalytics();
  SetUiLanguageSource(&CurrentUiLanguage);
  SetGameRunningCheck(&IsGameRunning);
  // The settings reach the download manager through this.
  SetSpeedLimitService([](int mode) { DownloadManager::GetInstance().ApplySpeedLimit(mode); });
  RunMainThread();
  if (runtime) {
    browser->Shutdown();
    OleUninitialize();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::wstring> words;
  for (int i = 0; i < argc; ++i)
    words.push_back(tbase::UTF8ToUTF16(argv[i]));
  return wWinMain(words);
}
