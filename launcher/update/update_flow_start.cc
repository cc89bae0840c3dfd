// The LauncherData operations that start a check of the update flow: any thread asks, the
// worker installs the check's first state.

#include "base/code_page_conversion.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "launcher/update/prepare_state.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"

namespace {

std::wstring GameFile(const std::wstring& game_path, const wchar_t* name) {
  return NormalizeDirPathW(game_path, true) + name;
}

// The state is created inside the posted task, on the worker; the calling thread hands over just
// the mode number.
void PostCheck(int mode) {
  ThreadRegistry::PostTask(
      kThreadMisc, [mode] { LauncherData::GetInstance().ChangeState(new PrepareState(mode)); });
}

}  // namespace

void LauncherData::StartLauncherCheck() {
  enter_game_after_update = false;
  PostCheck(kUpdateModeLauncher);
}

void LauncherData::StartGameCheck(bool enter_game, bool honour_disable_auto_enter) {
  // Set before the check is posted, so the worker finds it in place. With enter_game and
  // disable_auto_enter_game both true, honour_disable_auto_enter true gives false, and false gives
  // true.
  enter_game_after_update = enter_game && !(honour_disable_auto_enter && disable_auto_enter_game);
  PostCheck(kUpdateModeGame);
}

// The deletions come before the check is posted, so the check meets a folder they have already
// been tried on. The game is not entered afterwards, since enter_game is passed as false.
void LauncherData::RepairGame() {
  std::wstring game_path = GetGamePath();
  for (const auto& [name, on_disk] : GetFileNameAliases()) {
    std::wstring path = NormalizeDirPathW(game_path, true) + on_disk;
    if (FileOpensForReading(path))
      DeleteFileW(path.c_str());
  }
  std::wstring map = GameFile(game_path, L"version_map.txt");
  if (FileOpensForReading(map))
    DeleteFileW(map.c_str());
  StartGameCheck(false, true);
}
