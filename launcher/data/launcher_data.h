#pragma once

// The one process-wide record of the launcher, reached from both framework threads. Members
// that both threads touch and that are not single words are guarded by `lock`; the words that
// cross threads are atomic; the update flow's objects belong to the worker thread. The members
// say their owner group by group; the methods bound to one thread check it (DCHECK_CURRENTLY_ON).
// The operations that drive a library above this one are defined in it: the worker's set-up and
// tear-down, the checks and the repair, the pre-download and the download pause in launcher/update,
// PostToGame in launcher/game, SetMainWindow in windows. No library below those calls them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "launcher/data/launcher_settings.h"
#include "launcher/data/predownload_phase.h"
#include "launcher/data/server_config.h"
#include "launcher/versions/version_map.h"
#include "platform/win32/window_api.h"
#include "platform/win32/windows_types.h"

class State;
namespace ui {
class Window;
}

using VersionKey = std::string;
// A name in a version map and the file's name on disk, for the game files whose names differ.
using FileNameAliases = std::map<std::string, std::wstring>;

inline constexpr int kLanguageCount = 18;
extern const char* const kLanguageCodes[kLanguageCount];
extern const char* const kLanguageNameIds[kLanguageCount];
// The language index chosen on a first run from a Windows locale id.
int LanguageIndexForLcid(uint32_t lcid);

inline constexpr char kLauncherPatchVersion[] = "_launcher_patch_version_";
inline constexpr char kLocalLauncherVersion[] = "_local_launcher_version_";
inline constexpr char kRemoteLauncherVersion[] = "_remote_launcher_version_";
inline constexpr char kUpdateLauncherVersion[] = "_update_launcher_version_";
inline constexpr char kGamePatchVersion[] = "_game_patch_version_";
inline constexpr char kLocalGameVersion[] = "_local_game_version_";
inline constexpr char kRemoteGameVersion[] = "_remote_game_version_";
inline constexpr char kUpdateGameVersion[] = "_update_game_version_";
inline constexpr char kPreDownloadPatchVersion[] = "_predownload_patch_version_";
inline constexpr char kLocalPreDownloadVersion[] = "_local_predownload_version_";
inline constexpr char kRemotePreDownloadVersion[] = "_remote_predownload_version_";
inline constexpr char kUpdatePreDownloadVersion[] = "_update_predownload_version_";
// The twelve keys in their set-up order: launcher, game, pre-download; patch, local, remote,
// update.
extern const char* const kVersionKeys[12];

// A community or help button of the main window: skin images, a language id, a link name.
struct LinkEntry {
  std::string normal_image;
  std::string hot_image;
  std::string tooltip_id;
  std::string name;  // the key of its address in common_links
};

// A banner page of the main window: an image as a skin's "bkimage" takes it, and a link name.
struct ScrollPageEntry {
  std::string image;
  std::string link;
};

// A row of a news tab; its link is a link name, as a banner page's.
struct NewsEntry {
  std::string content;
  std::string date;
  std::string tooltip;
  std::string link;
};

struct NewsTabEntry {
  std::string name;
  std::vector<NewsEntry> entries;
};

class LauncherData : public ServerConfig {
 public:
  static LauncherData& GetInstance();

  // Start-up, on the UI thread before the worker exists.
  void Load();
  // On the worker, from its Init and Cleanup.
  void StartWorker();
  void StopWorker();

  // Worker only, as are the version maps.
  VersionMap& ResetVersionMap(const VersionKey& key);
  FileNameAliases GetFileNameAliases() const { return file_name_aliases; }

  // UI thread: makes the window the target of PostToMainWindow and marks it for a second launcher.
  void SetMainWindow(HWND window);
  // Any thread: the message reaches the main window on the UI thread, or nobody.
  void PostToMainWindow(UINT message, WPARAM wparam, LPARAM lparam);
  // Any thread: the message reaches the game's windows from the worker.
  void PostToGame(UINT message, WPARAM wparam, LPARAM lparam);

  void StartLauncherCheck();
  void StartGameCheck(bool enter_game, bool honour_disable_auto_enter);
  // Any thread: pauses every download, or continues them, on the worker.
  void ToggleDownloadPause();
  void StartPreDownload();
  // Any thread: the stop is posted to the worker; with now, the worker itself stops it at once.
  void StopPreDownload(bool now);
  // Worker only. The previous state is left and kept until DeleteRetiredStates, so that a state
  // may install its successor from its own Tick or callbacks and return normally.
  void ChangeState(State* state);
  // Worker only: the pre-download state leaves its slot the same way, kept until
  // DeleteRetiredStates, and the phase goes back to idle. Nothing when the slot is empty.
  void RetirePreDownloadState();
  // Worker only: after each tick of the update flow.
  void DeleteRetiredStates();

  // Settings and local records, on the UI thread unless noted.
  bool LoadSettings();
  void SaveSettings();
  void ApplySettings(const LauncherSettings& edited);
  bool LoadDownloadRecord();
  void SaveDownloadRecord();  // either thread
  void LoadGid();
  bool LoadExtraConfig();
  void LoadServerConfig();

  // Local version files and pre-download folders. LoadLocalGameVersionMap and
  // CheckPreDownloadedVersion fill version maps: worker only.
  void LoadLauncherVersion();
  void LoadGameVersion();
  bool IsGameUpdateAvailable();
  bool LoadLocalGameVersionMap();
  int CheckPreDownloadedVersion();
  int PruneOldPreDownloads();
  bool HasUnfinishedPreDownload();
  bool HasUnfinishedGameUpdate();
  void RepairGame();

  // Disk space before an update (worker) and before an install or start (UI thread). True means
  // go on now; false means a box is open and callback brings the answer.
  bool CheckDiskSpaceForUpdate(std::function<void(int)> callback);
  bool CheckDiskSpaceForInstall(std::function<void(int)> callback);

  // Message boxes, from any thread; shown on the UI thread. The callback gets 1 for yes and 0
  // for any other way the box ends, including a box that cannot be shown.
  void ShowMsgBox(ui::Window* owner,
                  const std::wstring& title_id,
                  const std::wstring& content_id,
                  const std::wstring& no_id,
                  const std::wstring& yes_id,
                  std::function<void(int)> callback,
                  bool swap);
  void ShowMsgBoxText(ui::Window* owner,
                      const std::wstring& title_id,
                      const std::wstring& title_text,
                      const std::wstring& content_id,
                      const std::wstring& content_text,
                      const std::wstring& no_id,
                      const std::wstring& yes_id,
                      const std::wstring& no_text,
                      const std::wstring& yes_text,
                      std::function<void(int)> callback,
                      bool swap);
  void ShowOptionsBox(const std::wstring& content_id,
                      const std::wstring& group_name,
                      const std::vector<std::wstring>& option_ids,
                      const std::wstring& ok_id,
                      std::function<void(int)> callback);

  // Analytics posters: forwarded to the installed analytics service, dropped without one.
  void TrackLauncherEvent(const std::string& print_text,
                          const std::string& speed_text,
                          const std::string& size_text,
                          const std::string& action_type,
                          const std::string& step,
                          bool immediate);
  void TrackLauncherDetail(const std::string& action_id,
                           const std::string& speed_text,
                           const std::string& size_text,
                           const std::string& download_time_text);
  void TrackAttribution(const std::string& event_name,
                        const std::string& value1,
                        const std::string& value2,
                        const std::string& value3);
  void TrackSettings(const std::string& autostart_text,
                     const std::string& close_setting_text,
                     int game_download_limit,
                     int predownload_limit);
  void TrackUiClick(const std::string& uitype, const std::string& action);

  // Any thread: reopens the resource zip and the regional configuration on the UI thread, tells
  // the main window, then posts completion to the worker (at once when there is no UI thread).
  void ReloadResources(std::function<void()> completion);

  // UI thread: opens a link of the regional configuration (by name) or an address in the
  // desktop's browser; only http and https addresses are opened.
  void OpenUrl(const std::string& text, bool by_name);

  // Copies taken under the lock.
  std::wstring GetGamePath();
  LauncherSettings GetSettings();

  // --- members by concern, each group headed by the thread that owns it. The server
  // configuration (the ServerConfig base) is set by Load before the worker starts, then read-only.

  // Settings: guarded by `lock` (edited on the UI thread, read by the worker).
  LauncherSettings settings;
  // Download record: the worker writes its atomic words while it runs; saved from either thread.
  DownloadRecord download_record;
  // Ids and file names: set by Load before the worker starts, read-only afterwards.
  std::string gid;
  std::string install_package_type;
  FileNameAliases file_name_aliases;
  // First run: UI thread (Load); the close-option question is atomic, read anywhere.
  bool first_run = false;
  std::atomic<bool> ask_close_option{false};

  // Update flow: the state objects and the started flag are the worker's; the words are atomic.
  bool state_machine_started = false;
  std::unique_ptr<State> current_state;
  std::atomic<int> current_state_id{-1};
  std::atomic<int> current_state_mode{0};
  std::unique_ptr<State> predownload_state;  // a PreDownloadState when one runs
  std::atomic<PreDownloadPhase> predownload_phase{PreDownloadPhase::kIdle};

  // Update flow flags: atomic, read anywhere.
  std::atomic<bool> update_blocked{false};
  std::atomic<bool> force_update_launcher{false};
  std::atomic<bool> enter_game_after_update{false};
  std::atomic<int> resources_zip_state{0};  // 0 unchanged, -1 deleted for a download, 1 replaced
  std::atomic<bool> delete_log_txt{false};
  // The gate's announcement address: guarded by `lock` (written by the worker, read by the UI).
  std::string activity_addr;
  // Gate answers and the address the analytics send: worker only.
  int patch_option = 2;
  bool use_web_extra_param = false;
  std::string local_ip;

  // Version maps: worker only.
  std::map<VersionKey, VersionMap> version_maps;
  // Version strings: guarded by `lock` (written by the worker, read by the UI thread).
  std::string launcher_version = "1.0.0";
  std::string game_version;
  std::string remote_version;
  std::string game_version_text;
  std::string remote_game_version;

  // Pre-download folders and version: guarded by `lock` (written by the worker, read by the UI).
  std::vector<std::string> predownload_versions;
  std::string predownload_version;
  // Pre-download size and choices: atomic, read anywhere.
  std::atomic<int64_t> predownload_size{0};
  std::atomic<bool> predownload_resume{false};
  std::atomic<bool> predownload_user_paused{false};
  std::atomic<bool> predlc_check{false};

  // Self-update pending flags: atomic; set by the worker's apply step, acted on by the UI at exit.
  std::atomic<bool> launcher_replace_pending{false};
  std::atomic<bool> prompt_launcher_restart{true};
  std::atomic<bool> deferred_files_pending{false};
  std::atomic<bool> fonts_reinstall_pending{false};

  // Main window: UI thread only (the worker reaches it through PostToMainWindow).
  HWND main_window = nullptr;
  // Game windows: guarded by `lock` (rebuilt on the worker and on the UI thread).
  std::vector<HWND> game_windows;
  // Message boxes and the language switch: atomic, read anywhere.
  std::atomic<bool> msgbox_open{false};
  std::atomic<bool> msgbox_shown{false};
  std::atomic<bool> language_changed{false};

  // Regional configuration: UI thread only.
  std::map<std::string, std::wstring> common_titles;
  std::map<std::string, std::string> common_links;
  std::vector<LinkEntry> jump_links;
  // Banner pages and news tabs, in display order: nothing fills them yet.
  std::vector<ScrollPageEntry> scroll_pages;
  std::vector<NewsTabEntry> news_tabs;

  // Re-entrant; no window message is sent, no file touched and no other lock taken while held.
  std::recursive_mutex lock;

  LauncherData();
  ~LauncherData();
  LauncherData(const LauncherData&) = delete;
  LauncherData& operator=(const LauncherData&) = delete;

 private:
  void ApplyFirstRunSettings();
  void ApplyStartupLanguage();
  void PublishState();
  void PostNowToMainWindow(UINT message, WPARAM wparam, LPARAM lparam);

  std::vector<std::unique_ptr<State>> retired_states_;  // worker only
  // While a state enters, what it posts to the main window waits until the state is published,
  // so that the UI never handles those messages against the state before it. Worker only.
  struct HeldPost {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
  };
  int entering_states_ = 0;
  std::vector<HeldPost> held_posts_;
};
