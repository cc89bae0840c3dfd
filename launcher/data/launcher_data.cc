/*
 * Brings up the launcher's shared record at start, then switches the update flow's states and
 * carries their messages to the main window. Load runs first and reads the saved files, filling in
 * first-run values where they are missing. On the worker, ChangeState leaves one state, enters the
 * next, publishes its id and mode for other threads and then releases the messages held meanwhile.
 * States that were replaced stay alive in a retired list until DeleteRetiredStates, because their
 * own code may still be running.
 */
#include "launcher/data/launcher_data.h"

#include <cstring>

#include "base/code_page_conversion.h"
#include "base/file_path.h"
#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/analytics_service.h"
#include "launcher/data/state_base.h"
#include "launcher/files/file_util.h"
#include "launcher/system/fonts.h"
#include "launcher/system/startup_values.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"
#include "platform/win32/system_info_api.h"
#include "ui/core/current_channel.h"

// The position in this table is the languageType saved in EnvConfig.json, so reordering it would
// change the language of existing users. kLanguageNameIds and the indexes in LanguageIndexForLcid
// follow the same order.
const char* const kLanguageCodes[kLanguageCount] = {"en",    "zh_CN", "ja", "ko", "zh_TW", "vi",
                                                    "fr",    "id",    "it", "es", "tr",    "th",
                                                    "pt_BR", "ar",    "ru", "de", "pl",    "ms"};

const char* const kLanguageNameIds[kLanguageCount] = {
    "STRING_LANG_ENGLAND",   "STRING_LANG_CHINA",      "STRING_LANG_JAPANESE",
    "STRING_LANG_KOREAN",    "STRING_LANG_TAIWAN",     "STRING_LANG_VIETNAMESE",
    "STRING_LANG_FRENCH",    "STRING_LANG_INDONESIAN", "STRING_LANG_ITALIAN",
    "STRING_LANG_SPAISH",    "STRING_LANG_TURKIC",     "STRING_LANG_THAI",
    "STRING_LANG_PORTGUESE", "STRING_LANG_ARABIC",     "STRING_LANG_RUSSIAN",
    "STRING_LANG_GERMAN",    "STRING_LANG_POLISH",     "STRING_LANG_MALAY"};

const char* const kVersionKeys[12] = {
    kLauncherPatchVersion,    kLocalLauncherVersion,     kRemoteLauncherVersion,
    kUpdateLauncherVersion,   kGamePatchVersion,         kLocalGameVersion,
    kRemoteGameVersion,       kUpdateGameVersion,        kPreDownloadPatchVersion,
    kLocalPreDownloadVersion, kRemotePreDownloadVersion, kUpdatePreDownloadVersion};

// Compares the whole locale id, so a locale with an alternate sort order needs its own entry:
// 66567 is 65536 + 1031 and sits beside 1031. For example, 3082 gives 9, which is "es"; 1033 is
// not listed and falls through to 0, "en".
int LanguageIndexForLcid(uint32_t lcid) {
  struct Entry {
    int index;
    std::vector<uint32_t> ids;
  };
  static const Entry kLcidLanguageIndex[] = {
      {1, {2052, 133124}},
      {2, {1041}},
      {3, {1042}},
      {4, {1028, 3076, 4100, 5124, 197636}},
      {5, {1066}},
      {6, {1036}},
      {7, {1057}},
      {8, {1040, 2064}},
      {9, {1034,  2058,  3082,  4106,  5130,  6154,  7178,  8202,  9226,  10250,
           11274, 12298, 13322, 14346, 15370, 16394, 17418, 18442, 19466, 20490}},
      {10, {1055}},
      {11, {1054}},
      {12, {1046, 2070}},
      {13, {2049, 3073, 4097, 5121, 6145, 11265, 12289, 13313, 14337, 15361}},
      {14, {1049}},
      {15, {1031, 2055, 3079, 4103, 5127, 66567}},
      {16, {1045}},
      {17, {1086, 2110}},
  };
  for (const Entry& entry : kLcidLanguageIndex) {
    for (uint32_t id : entry.ids) {
      if (id == lcid)
        return entry.index;
    }
  }
  return 0;
}

LauncherData& LauncherData::GetInstance() {
  static LauncherData instance;
  return instance;
}

// Constructor and destructor are defined here because the unique_ptr members need the full State
// type, which the header only declares.
LauncherData::LauncherData() = default;
LauncherData::~LauncherData() = default;

// Creates the map when the key is new. The reference stays valid while other keys are added, since
// std::map does not move its elements.
VersionMap& LauncherData::ResetVersionMap(const VersionKey& key) {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  VersionMap& map = version_maps[key];
  map.clear();
  return map;
}

void LauncherData::PostToMainWindow(UINT message, WPARAM wparam, LPARAM lparam) {
  if (entering_states_ > 0 && ThreadRegistry::CurrentThreadId() == kThreadMisc) {
    held_posts_.push_back({message, wparam, lparam});
    return;
  }
  PostNowToMainWindow(message, wparam, lparam);
}

// The window handle is read inside the task because it belongs to the UI thread; a message that
// finds no window is dropped. The parameters travel as plain values, so a pointer in lparam must
// stay valid until the handler has run.
void LauncherData::PostNowToMainWindow(UINT message, WPARAM wparam, LPARAM lparam) {
  ThreadRegistry::PostTask(kThreadUI, [message, wparam, lparam] {
    HWND window = LauncherData::GetInstance().main_window;
    if (window)
      SendMessageW(window, message, wparam, lparam);
  });
}

void LauncherData::Load() {
  DCHECK_CURRENTLY_ON(kThreadUI);
  if (!IsFolderW(GetSaveDirW()))
    CreateFolderChainW(GetSaveDirW());
  // Cleared before the settings are read, because ApplyFirstRunSettings sets both again when that
  // read fails.
  first_run = false;
  ask_close_option = false;
  if (!LoadExtraConfig())
    install_package_type.clear();
  if (!LoadSettings())
    ApplyFirstRunSettings();
  // The fresh record is saved at once, so that the next start finds a file and does not count as a
  // first install for lack of one.
  if (!LoadDownloadRecord()) {
    download_record.firstInstall = true;
    download_record.downloadSize = 0;
    download_record.downloadSpeed = 0;
    download_record.downloadTime = 0;
    download_record.downloadVersion.clear();
    SaveDownloadRecord();
  }
  LoadGid();
  // A settings file can load without a gamePath. The default is then set in memory and not written
  // back here.
  if (settings.gamePath.empty())
    settings.gamePath = GetDefaultGameDirW();
  ui::CurrentChannel = L"AppStore";
  // Needs languageType from the settings or the first run, so it comes after both.
  ApplyStartupLanguage();
  LoadServerConfig();
  InstallFonts();
  file_name_aliases["TARN_Data/Resources/unity_default_resources"] =
      L"TARN_Data/Resources/unity default resources";
  file_name_aliases["TARN_Data/Plugins/x86_64/VuplexWebViewChromium/Vuplex_WebView.vuplex"] =
      L"TARN_Data/Plugins/x86_64/VuplexWebViewChromium/Vuplex WebView.vuplex";
}

void LauncherData::ApplyFirstRunSettings() {
  first_run = true;
  ask_close_option = true;
  settings.languageType = LanguageIndexForLcid(GetUserDefaultLCID());
  std::wstring module_folder = tbase::GetCurrentModuleDirectory();
  // A game already lying beside the launcher is adopted in place. The name is appended directly,
  // so the module folder has to end in a separator.
  if (FileOpensForReading(module_folder + L"TARN.exe"))
    settings.gamePath = NormalizeDirPathW(module_folder, false);
  else
    settings.gamePath = GetDefaultGameDirW();
  // Saved before ApplyStartupLanguage runs, so the file gets the language derived from Windows,
  // not one given at start-up.
  SaveSettings();
}

// A language given at start-up replaces the saved index only on an exact match: "zh_CN" selects 1,
// while "zh-CN" matches nothing and the saved index stays in force.
void LauncherData::ApplyStartupLanguage() {
  if (StartupLanguage.given) {
    std::string code = tbase::UTF16ToUTF8(StartupLanguage.Get());
    for (int i = 0; i < kLanguageCount; ++i) {
      if (code == kLanguageCodes[i]) {
        settings.languageType = i;
        break;
      }
    }
  }
  // Japanese is offered by the table but the launcher runs in English for it.
  if (settings.languageType == 2) {
    // The index is changed along with the code so that both name English.
    settings.languageType = 0;
    settings.language = "en";
    return;
  }
  // The index may come from a file, so it is checked before it is used on the array: -1 or 18
  // gives "en".
  bool known = settings.languageType >= 0 && settings.languageType < kLanguageCount;
  settings.language = known ? kLanguageCodes[settings.languageType] : "en";
}

// Stores -1 and 0 when there is no state. The two words are stored one after the other, so another
// thread must not treat them as a single snapshot.
void LauncherData::PublishState() {
  current_state_id = current_state ? current_state->GetId() : -1;
  current_state_mode = current_state ? current_state->mode : 0;
}

// Takes ownership of the pointer at once, even when the change is refused; null empties the slot.
// The same id is accepted again only if the mode moves between zero and nonzero: 0 to 2 switches,
// 1 to 2 is refused.
void LauncherData::ChangeState(State* state) {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  std::unique_ptr<State> incoming(state);
  int current_id = current_state ? current_state->GetId() : -1;
  int incoming_id = incoming ? incoming->GetId() : -1;
  if (current_id == incoming_id) {
    if (!current_state || !incoming)
      return;
    bool same_mode = (current_state->mode == 0) == (incoming->mode == 0);
    if (same_mode)
      return;  // refused: destroyed unentered
  }
  // The outgoing state is still the current one while it leaves, and it gets null when nothing
  // follows.
  if (current_state)
    current_state->Leave(incoming.get());
  std::unique_ptr<State> previous = std::move(current_state);
  // Installed before Enter, so that code called from there already finds the new state as current.
  current_state = std::move(incoming);
  // A counter, because Enter may itself call ChangeState. If B's Enter installs C, the count goes
  // 1, 2, 1, 0, and only the outer call releases the held messages, after C is published.
  ++entering_states_;
  if (current_state)
    current_state->Enter(previous.get());
  // Published once the state has entered: the UI acts on these words (an automatic update sets
  // flags that the entering state reads), and an Enter that switched on publishes its own. What
  // the state posted meanwhile follows, so that the UI handles it against this state.
  PublishState();
  if (--entering_states_ == 0) {
    std::vector<HeldPost> held;
    held.swap(held_posts_);
    for (const HeldPost& post : held)
      PostNowToMainWindow(post.message, post.wparam, post.lparam);
  }
  // A state often installs its successor from its own Tick; it is deleted once that returns.
  if (previous)
    retired_states_.push_back(std::move(previous));
}

// Leave runs while the slot still holds the state. The move then empties the slot, so a second
// call does nothing.
void LauncherData::RetirePreDownloadState() {
  if (!predownload_state)
    return;
  predownload_state->Leave(nullptr);
  retired_states_.push_back(std::move(predownload_state));
  predownload_phase = PreDownloadPhase::kIdle;
}

// Must not be called from within a state's own method, as that could delete the object whose code
// is running.
void LauncherData::DeleteRetiredStates() {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  retired_states_.clear();
}

// The service is looked up on each call, here and in the other Track methods, so events sent
// before one is installed are lost, not queued.
void LauncherData::TrackLauncherEvent(const std::string& print_text,
                                      const std::string& speed_text,
                                      const std::string& size_text,
                                      const std::string& action_type,
                                      const std::string& step,
                                      bool immediate) {
  if (AnalyticsService* service = GetAnalyticsService())
    service->TrackLauncherEvent(print_text, speed_text, size_text, action_type, step, immediate);
}

void LauncherData::TrackLauncherDetail(const std::string& action_id,
                                       const std::string& speed_text,
                                       const std::string& size_text,
                                       const std::string& download_time_text) {
  if (AnalyticsService* service = GetAnalyticsService())
    service->TrackLauncherDetail(action_id, speed_text, size_text, download_time_text);
}

void LauncherData::TrackAttribution(const std::string& event_name,
                                    const std::string& value1,
                                    const std::string& value2,
                                    const std::string& value3) {
  if (AnalyticsService* service = GetAnalyticsService())
    service->TrackAttribution(event_name, value1, value2, value3);
}

void LauncherData::TrackSettings(const std::string& autostart_text,
                                 const std::string& close_setting_text,
                                 int game_download_limit,
                                 int predownload_limit) {
  if (AnalyticsService* service = GetAnalyticsService())
    service->TrackSettings(autostart_text, close_setting_text, game_download_limit,
                           predownload_limit);
}

void LauncherData::TrackUiClick(const std::string& uitype, const std::string& action) {
  if (AnalyticsService* service = GetAnalyticsService())
    service->TrackUiClick(uitype, action);
}
