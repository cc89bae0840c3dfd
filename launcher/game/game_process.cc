/*
 * Detects a running game by probing for a named mutex, and builds and launches the game's command.
 * RunGame copies the settings it needs under the data lock, lets GameCommandWords choose the words
 * by game version, and creates the process after the lock is released. Nothing is cached, so each
 * running check asks the system again.
 */
#include "launcher/game/game_process.h"

#include <cstdlib>

#include "base/code_page_conversion.h"
#include "base/string_util.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "launcher/system/startup_values.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"
#include "platform/win32/named_object_api.h"
#include "platform/win32/process_api.h"

namespace {

constexpr wchar_t kGameInstanceName[] = L"_Tarn_Instance_";

// Creating the mutex doubles as the test: the call opens an existing one and reports that through
// the last error. The error is read before CloseHandle can change it. The handle is closed at
// once, because keeping it would make the next probe find the launcher's own mutex. If the mutex
// cannot be created or opened, the answer is false.
bool GameInstanceExists() {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kGameInstanceName);
  bool exists = GetLastError() == ERROR_ALREADY_EXISTS;
  if (mutex)
    CloseHandle(mutex);
  return exists;
}

// Empty versions and three-part versions above 10076 take the extra words. A part is read from
// its leading digits, so a part without digits counts as 0.
bool WantsExtraWords(const std::string& version) {
  if (version.empty())
    return true;
  std::vector<std::string> parts;
  size_t start = 0;
  // "10077_2_5" splits into three parts and passes on its first number, while "10077_2" has two
  // parts and is refused whatever its number.
  for (;;) {
    size_t end = version.find('_', start);
    parts.push_back(version.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  if (parts.size() != 3)
    return false;
  return std::atoi(parts[0].c_str()) >= kRunGameExtraArgsMinVersion;
}

}  // namespace

bool IsGameRunning() {
  return GameInstanceExists();
}

// The count comes from the list's size, so free_slots must be empty on entry: a free slot gives 1
// - 1 = 0, a running game 1 - 0 = 1.
int CountRunningGameInstances(std::vector<int>& free_slots) {
  if (!GameInstanceExists())
    free_slots.push_back(0);
  return 1 - static_cast<int>(free_slots.size());
}

std::vector<std::wstring> GameCommandWords(const std::wstring& exe,
                                           const std::string& md5,
                                           const std::string& game_version,
                                           int slot) {
  std::vector<std::wstring> words{exe, md5.empty() ? L"empty" : tbase::UTF8ToUTF16(md5)};
  if (!WantsExtraWords(game_version))
    return words;
  std::string platform = "win";
  if (StartupPlatform.given)
    platform = tbase::UTF16ToUTF8(StartupPlatform.Get());
  words.push_back(tbase::UTF8ToUTF16(platform));
  // Slot 0 becomes "0|1".
  words.push_back(std::to_wstring(slot) + L"|1");
  return words;
}

void RunGame(LauncherData& data, const std::string& md5, int slot) {
  if (slot != 0)
    return;
  std::wstring game_folder;
  std::string game_version;
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    game_folder = data.settings.gamePath;
    game_version = data.game_version;
  }
  std::wstring folder = NormalizeDirPathW(game_folder, true);
  std::wstring exe = folder + L"TARN.exe";
  if (data.delete_log_txt) {
    std::wstring log = folder + L"save\\log.txt";
    if (FileOpensForReading(log))
      DeleteFileW(log.c_str());
  }
  // Separate words: nothing in them is ever read as a command line again.
  std::vector<std::wstring> words = GameCommandWords(exe, md5, game_version, slot);
  PROCESS_INFORMATION information{};
  if (CreateProcessWithArguments(exe, words, game_folder.c_str(), &information))
    CloseHandle(information.hProcess);
  data.TrackLauncherEvent("rungame", "", "", "", "pre_install", false);
}
