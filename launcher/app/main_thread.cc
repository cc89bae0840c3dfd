/*
 * Runs the UI thread's life from start to end. Init loads the data first, then starts the worker,
 * the UI framework and last the main window, since each stage uses what the earlier ones set up.
 * Cleanup goes the other way: UI first, then the download record, the worker, and last the
 * replacement of files. A lost display bypasses Cleanup and ends the process straight after saving
 * the record.
 */
#include "launcher/app/main_thread.h"

#include <unistd.h>

#include <cstdio>
#include <map>

#include "base/code_page_conversion.h"
#include "base/thread_registry.h"
#include "base/thread_tls_record.h"
#include "base/time_delta.h"
#include "launcher/app/exit_signals.h"
#include "launcher/app/misc_thread.h"
#include "launcher/app/ui_startup.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/regional_config.h"
#include "launcher/system/fonts.h"
#include "launcher/system/process_launch.h"
#include "launcher/update/download_manager.h"
#include "platform/win32/top_level_window_api.h"
#include "ui/controls/control_factory.h"
#include "ui/core/global_manager.h"
#include "windows/message_boxes.h"

namespace {

// Xlib gives no way back from a lost display: keep what the exit would keep, then end.
void EndOnLostDisplay() {
  fprintf(stderr, "launcher: the display connection was lost; exiting\n");
  LauncherData::GetInstance().SaveDownloadRecord();
  fflush(nullptr);
  // Runs no destructors or exit handlers and flushes no stdio buffers, hence the fflush before it.
  _exit(0);
}

}  // namespace

MainThread::MainThread() : tbase::FrameworkThread("MainThread") {}

MainThread::~MainThread() = default;

void MainThread::Init() {
  LauncherData& data = LauncherData::GetInstance();
  data.Load();
  // The repeated task below is posted to kThreadUI by its id, so this thread registers itself
  // first.
  ThreadRegistry::RegisterThread(kThreadUI);
  misc_thread_ = std::make_unique<MiscThread>();
  // Returns once the worker's Init is done, so the worker is set up before any UI exists.
  if (!misc_thread_->message_loop())
    misc_thread_->StartWithLoop(kDefaultLoop);
  std::wstring language;
  tbase::MBCSToUnicode(data.GetSettings().language, language);
  OpenResourceZip();
  SetDisplayLostHandler(EndOnLostDisplay);
  ui::RegisterStandardControls();
  ui::GlobalManager::Startup(L"resources\\", {}, L"themes\\default", language);
  StartUiServices();
  LoadCommonConfig(data);
  ThreadRegistry::PostRepeatedTask(
      kThreadUI, ToWeakCallback(std::function<void()>([this] { PostPreDlcTimer(); })),
      tbase::TimeDelta::FromMicroseconds(kPreDlcTimerMicroseconds), -1);
  launcher_windows::StartMessageBoxes();
  // Nothing keeps a pointer to the main window: it lives until the program ends.
  CreateMainWindow();
}

void MainThread::PostPreDlcTimer() {
  LauncherData::GetInstance().PostToMainWindow(kMsgPreDlcTimer, 0, 0);
}

void MainThread::Cleanup() {
  StopWatchingExitSignals();
  launcher_windows::StopMessageBoxes();
  ShutdownUiFramework();
  LauncherData::GetInstance().SaveDownloadRecord();
  // Cleared before StopWorker, while the worker may still be ticking.
  DownloadManager::GetInstance().running = false;
  StopWorker();
  if (tbase::ThreadTlsRecord* record = tbase::GetThreadTlsRecord())
    record->quit_requested = true;
  ThreadRegistry::UnregisterThread();
  StartPendingReplacement();
}

void MainThread::StopWorker() {
  // Null if Init never ran or the worker was already stopped, so a repeated call does nothing.
  if (!misc_thread_)
    return;
  misc_thread_->Stop();
  misc_thread_.reset();
}

// One of the three flags is enough to start the process. The launcher's own flag is passed on, so
// with only fonts or deferred files waiting the call gets false. A font that cannot be uninstalled
// does not hold the start back.
void MainThread::StartPendingReplacement() {
  LauncherData& data = LauncherData::GetInstance();
  if (!data.launcher_replace_pending && !data.deferred_files_pending &&
      !data.fonts_reinstall_pending)
    return;
  if (data.fonts_reinstall_pending) {
    std::map<std::wstring, DWORD> failures;
    UninstallFonts(failures);
  }
  StartSelfReplace(L"", data.launcher_replace_pending);
}
