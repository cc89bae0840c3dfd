/*
 * Builds patched files, moves them and whole downloads into place, and then promotes the new
 * version map. Enter does the launcher's update in one go; for the game it queues the names, and
 * each Tick runs one step until the queue is empty and FinishGameUpdate settles the outcome. A
 * patched file is first built in the update folder, so from there it takes the same way as a whole
 * download. The result field steers Tick: 0 means work or waiting, another value picks the next
 * state. The update and patch maps must be filled before this state is entered.
 */
#include "launcher/update/apply_update_state.h"

#include <cstdint>

#include "base/code_page_conversion.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/enter_game_state.h"
#include "launcher/update/exception_state.h"
#include "launcher/update/installed_file.h"
#include "launcher/update/patch_cancel_flag.h"
#include "launcher/update/patch_in_memory.h"
#include "launcher/update/patch_streamed.h"
#include "launcher/update/reduced_tick.h"
#include "launcher/versions/update_path_validator.h"
#include "platform/win32/file_api.h"

namespace {

// PatchFileInMemory hands back no error word here, so its failures are shown with this one number.
constexpr int kInMemoryPatchFailure = 10000;
constexpr uint32_t kStepMilliseconds = 1000;

std::wstring UpdateFolder() {
  return NormalizeDirPathW(GetUpdateDirW(), true);
}

std::string ApplyListPath() {
  return tbase::UTF16ToUTF8(UpdateFolder()) + "apply_list.txt";
}

bool Exists(const std::wstring& path) {
  return PathFileExistsW(path.c_str());
}

// True on success; otherwise code is what is shown for the failed patch. expected_md5 makes the
// applier refuse a result that is not the file the map names.
bool ApplyPatch(const std::wstring& old_file,
                const std::wstring& output,
                const std::wstring& patch_file,
                const std::string& expected_md5,
                int& error_word,
                int& code) {
  // Option 1 selects the in-memory applier; any other value takes the streamed one, whose error
  // word becomes the code shown.
  if (LauncherData::GetInstance().patch_option == 1) {
    code = kInMemoryPatchFailure;
    return PatchFileInMemory(old_file, output, patch_file, expected_md5) == 0;
  }
  bool applied = PatchFileStreamed(old_file, output, patch_file, error_word, expected_md5) == 0;
  code = error_word;
  return applied;
}

// The map's version file is renamed into place, so a crash leaves the old map or the new one.
bool PromoteMap(const std::wstring& tmp_map, const std::wstring& map) {
  // Without a fetched map there is nothing to promote, and the callers then do not reload the
  // version.
  if (!Exists(tmp_map))
    return false;
  if (MoveFileExW(tmp_map.c_str(), map.c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  // When the rename is refused, a copy is tried; the fetched map is deleted only after that copy
  // succeeded.
  if (!CopyIntoPlace(tmp_map, map))
    return false;
  DeleteFileW(tmp_map.c_str());
  return true;
}

// A file already holding the new content, left by an apply that was interrupted after the file
// went into place and before it was recorded.
bool AlreadyInstalled(const std::wstring& installed,
                      const VersionMap& update,
                      const std::string& name) {
  // A name missing from the update map has no digest to compare with, so it counts as not
  // installed.
  auto entry = update.find(name);
  return entry != update.end() && FileHasMd5(installed, entry->second.md5);
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

bool IsFontName(const std::string& name) {
  size_t found = name.find(".ttf");
  // The name must end where the match ends: "a.ttf" has the match at 1 and 1 + 4 is its size 5,
  // while "a.ttf.bak" has size 9 and is no font.
  return found != std::string::npos && found + 4 == name.size();
}

// Launcher mode, one name: true when it is done with (applied or deferred), false when it failed.
bool ApplyLauncherFile(const std::string& name,
                       int& error_word,
                       std::vector<std::string>& cef_list,
                       std::vector<std::string>& font_list,
                       std::vector<std::wstring>& applied_patches,
                       std::string& failures) {
  LauncherData& data = LauncherData::GetInstance();
  const VersionMap& update = data.version_maps[kUpdateLauncherVersion];
  const VersionMap& patches = data.version_maps[kLauncherPatchVersion];
  // Checked before the name becomes part of a path, since it comes from the version map and
  // decides where files are written.
  if (!IsSafeRelativeName(name)) {
    failures += " " + name;
    return false;
  }
  std::wstring wide = tbase::UTF8ToUTF16(name);
  std::wstring source = UpdateFolder() + wide;
  std::wstring target = L".\\" + wide;
  CreateFolderOfW(target);
  if (ChosenPatch(patches, name)) {
    std::wstring patch_file = source + tbase::UTF8ToUTF16(PatchExtension());
    auto entry = update.find(name);
    std::string md5 = entry == update.end() ? std::string() : entry->second.md5;
    int code = 0;
    // The installed file is the patch's input and the update folder gets the output, so the
    // installed one stays whole while the patch runs.
    if (!ApplyPatch(target, source, patch_file, md5, error_word, code)) {
      // launcher.exe gets no such shortcut: returning here would skip the replace and restart
      // flags set below.
      if (name != "launcher.exe" && AlreadyInstalled(target, update, name)) {
        applied_patches.push_back(patch_file);
        return true;
      }
      failures += " " + name + "(" + std::to_string(code) + ")";
      return false;
    }
    // Remembered rather than deleted now: if another name fails, the patches must still be there
    // for the next attempt.
    applied_patches.push_back(patch_file);
  }
  // The new executable stays in the update folder; here it is only marked as waiting to replace
  // the present one.
  if (name == "launcher.exe") {
    SetModeForInstall(wide, source);
    data.launcher_replace_pending = true;
    data.prompt_launcher_restart = true;
    return true;
  }
  // These files also stay in the update folder; the caller writes their names to a list once every
  // name has succeeded. This test comes before the font test, so a font whose name starts with
  // "cef" goes to this list.
  if (StartsWith(name, "cef")) {
    cef_list.push_back(name);
    data.deferred_files_pending = true;
    return true;
  }
  if (IsFontName(name)) {
    font_list.push_back(name);
    data.fonts_reinstall_pending = true;
    return true;
  }
  SetModeForInstall(wide, source);
  // A failed move is no failure when the target already has the expected digest, as after an
  // interrupted run that had moved the file away.
  if (!MoveIntoPlace(source, target) && !AlreadyInstalled(target, update, name)) {
    failures += " " + name;
    return false;
  }
  // A state other than 0 makes Tick reload the resources before the game is entered.
  if (name == "resources.zip")
    data.resources_zip_state = 1;
  return true;
}

// Game mode, one name: the file goes into the game folder; false after recording its failure.
bool ApplyGameFile(ApplyUpdateState& state, const std::string& name, int& error_word) {
  LauncherData& data = LauncherData::GetInstance();
  const VersionMap& update = data.version_maps[kUpdateGameVersion];
  const VersionMap& patches = data.version_maps[kGamePatchVersion];
  if (!IsSafeRelativeName(name)) {
    state.failed_entries.push_back(name);
    return false;
  }
  std::wstring game_folder = NormalizeDirPathW(data.GetGamePath(), true);
  std::wstring wide = tbase::UTF8ToUTF16(name);
  std::wstring source = UpdateFolder() + wide;
  std::wstring target = game_folder + wide;
  CreateFolderOfW(target);
  FileNameAliases aliases = data.GetFileNameAliases();
  auto alias = aliases.find(name);
  // An alias is a second name for the same content in the game folder. One that fails the name
  // check is ignored and does not fail the file.
  bool has_alias = alias != aliases.end() && IsSafeRelativeName(tbase::UTF16ToUTF8(alias->second));
  bool in_place = false;
  if (ChosenPatch(patches, name)) {
    // With an alias, the old content is read from the file under the alias, not from the one under
    // the map's name.
    std::wstring old_file = has_alias ? game_folder + alias->second : target;
    std::wstring patch_file = source + tbase::UTF8ToUTF16(PatchExtension());
    auto entry = update.find(name);
    std::string md5 = entry == update.end() ? std::string() : entry->second.md5;
    int code = 0;
    if (!ApplyPatch(old_file, source, patch_file, md5, error_word, code)) {
      // The patch also fails when its input already is the new file. The move is then skipped, but
      // the alias copy below still runs, because the interruption may have come before it.
      in_place = AlreadyInstalled(target, update, name);
      if (!in_place) {
        state.failed_entries.push_back(name + "(" + std::to_string(code) + ")");
        return false;
      }
    }
  }
  if (!in_place) {
    SetModeForInstall(wide, source);
    if (!MoveIntoPlace(source, target) && !AlreadyInstalled(target, update, name)) {
      state.failed_entries.push_back(name);
      return false;
    }
  }
  // Copied, not moved, so that both names hold the new content. If the copy fails the name is not
  // recorded as applied.
  if (has_alias && !CopyIntoPlace(target, game_folder + alias->second)) {
    state.failed_entries.push_back(name);
    return false;
  }
  return true;
}

void FinishGameUpdate(ApplyUpdateState& state) {
  LauncherData& data = LauncherData::GetInstance();
  // After a failure the map is not promoted and the apply list stays, so the next update can skip
  // the names that did succeed.
  if (!state.failed_entries.empty()) {
    std::string detail = " ";
    for (const std::string& entry : state.failed_entries)
      detail += entry + " ";
    state.Fail(state.error_code, "Apply Failed", detail);
    return;
  }
  std::wstring game_folder = NormalizeDirPathW(data.GetGamePath(), true);
  std::wstring tmp_map = game_folder + L"tmp_version_map.txt";
  if (PromoteMap(tmp_map, game_folder + L"version_map.txt")) {
    // The list goes only after the map is in place; until then it is the record of what an
    // interrupted update has done.
    DeleteIfPresentW(tbase::UTF8ToUTF16(ApplyListPath()));
    data.LoadGameVersion();
  }
  // A first installation is not reported as an update.
  if (!data.download_record.firstInstall) {
    DownloadManager::GetInstance().TrackDownloadResult("23", "apply_update_game_success", false);
  }
  state.result = 1;
}

}  // namespace

ApplyUpdateState::ApplyUpdateState(int mode) : State(mode) {}

ApplyUpdateState::~ApplyUpdateState() = default;

void ApplyUpdateState::Enter(State*) {
  LauncherData& data = LauncherData::GetInstance();
  data.PostToMainWindow(kMsgRefreshUi, 0, 0);
  result = 0;
  // A cancel request left from an earlier run would otherwise still be set when the first patch
  // starts.
  PatchCancelFlag = false;
  // The launcher's update is finished inside this call, so its result is set before the first
  // Tick.
  if (mode != kUpdateModeGame) {
    ApplyLauncherUpdate(*this);
    return;
  }
  std::string version;
  {
    // The lock is held just for the copy; the files are read and compared without it.
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    version = data.remote_game_version;
  }
  // Names applied for another target version say nothing about this one, so they are dropped
  // before the list is stamped with the new version.
  if (ReadApplyList(ApplyListPath(), apply_list) && apply_list.version != version)
    apply_list.fileList.clear();
  apply_list.version = version;
  pending_names.clear();
  // Names applied by an interrupted run were already erased from this map by the version check, so
  // they are not queued again.
  for (const auto& [name, entry] : data.version_maps[kUpdateGameVersion]) {
    if (name != "launcher.exe")
      pending_names.push_back(name);
  }
  // Taken before the first name is removed, as the fixed divisor for the progress percentage.
  total_count = static_cast<int>(pending_names.size());
  failed_entries.clear();
  data.PostToMainWindow(kMsgCheckProgress, 0, 0);
}

void ApplyUpdateState::Tick() {
  LauncherData& data = LauncherData::GetInstance();
  if (mode == kUpdateModeGame) {
    if (result == 0) {
      // One step per tick. The step that empties the queue also settles the result, and the
      // following tick changes the state.
      ApplyGameUpdateStep(*this);
      return;
    }
    if (result > 0)
      data.ChangeState(new EnterGameState());
    else
      data.ChangeState(new ExceptionState(error_code, error_text, error_detail, true));
    return;
  }
  // Still 0 here means that the resource reload below has been started and this state is waiting
  // to be replaced.
  if (result == 0)
    return;
  if (data.resources_zip_state != 0) {
    // Back to 0 so that later ticks do not start the reload again.
    result = 0;
    ReloadResourcesThenEnterGame();
    return;
  }
  // Launcher mode has no exception screen here: a result other than 0 leads on to the game.
  data.ChangeState(new EnterGameState());
}

void ApplyUpdateState::Leave(State*) {
  total_count = 0;
  pending_names.clear();
}

void ApplyLauncherUpdate(ApplyUpdateState& state) {
  LauncherData& data = LauncherData::GetInstance();
  // Flags and lists of an earlier run are cleared first, so that what is deferred afterwards comes
  // from this run alone.
  data.launcher_replace_pending = false;
  data.deferred_files_pending = false;
  data.fonts_reinstall_pending = false;
  std::wstring cef_file = UpdateFolder() + L"cef_update.txt";
  std::wstring font_file = UpdateFolder() + L"font_update.txt";
  DeleteIfPresentW(cef_file);
  DeleteIfPresentW(font_file);
  std::vector<std::string> cef_list, font_list;
  std::vector<std::wstring> applied_patches;
  std::string failures;
  int error_word = 0;
  // The return value is not needed: the loop goes on after a failure so that the message can name
  // every file that failed.
  for (const auto& [name, entry] : data.version_maps[kUpdateLauncherVersion])
    ApplyLauncherFile(name, error_word, cef_list, font_list, applied_patches, failures);
  if (!failures.empty()) {
    // Nothing deferred was recorded and the map stays: the next check does it all again.
    data.launcher_replace_pending = false;
    data.deferred_files_pending = false;
    data.fonts_reinstall_pending = false;
    state.Fail(state.error_code, "Apply Failed", failures);
    return;
  }
  if (PromoteMap(L".\\tmp_launcher_version_map.txt", L".\\launcher_version_map.txt"))
    data.LoadLauncherVersion();
  if (!cef_list.empty())
    WriteStringListFile(tbase::UTF16ToUTF8(cef_file), cef_list);
  if (!font_list.empty())
    WriteStringListFile(tbase::UTF16ToUTF8(font_file), font_list);
  // Deleted last, when no name has failed and the patches are no longer needed for another
  // attempt.
  for (const std::wstring& patch : applied_patches)
    DeleteIfPresentW(patch);
  state.result = 1;
}

void ApplyGameUpdateStep(ApplyUpdateState& state) {
  LauncherData& data = LauncherData::GetInstance();
  const VersionMap& patches = data.version_maps[kGamePatchVersion];
  int error_word = 0;
  uint32_t start = ReducedTickCount();
  while (!state.pending_names.empty()) {
    // The time is looked at between files, so one large file can carry a step past the limit.
    if (static_cast<uint32_t>(ReducedTickCount() - start) >= kStepMilliseconds)
      break;
    std::string name = state.pending_names.front();
    // Removed before it is applied, so a failing name is not tried again in this run and the loop
    // is sure to end.
    state.pending_names.pop_front();
    if (!ApplyGameFile(state, name, error_word))
      continue;
    state.apply_list.fileList.push_back(name);
    float remaining = static_cast<float>(state.pending_names.size());
    // The name in hand is already off the queue: with 8 names in total and 2 left this gives 100 -
    // 25 = 75. The divisor cannot be 0, because the queue held at least this name.
    float percent = 100.0f - remaining * 100.0f / static_cast<float>(state.total_count);
    data.PostToMainWindow(kMsgCheckProgress, 0, static_cast<LPARAM>(percent));
  }
  // Written before the patches are deleted: a crash in between leaves a spare patch, not a missing
  // one for a name that is unrecorded.
  WriteApplyList(ApplyListPath(), state.apply_list);
  std::wstring extension = tbase::UTF8ToUTF16(PatchExtension());
  // Runs over the names of earlier steps and runs too; patches already gone are passed over. The
  // names may come from the list on disk, hence the name check before deleting.
  for (const std::string& name : state.apply_list.fileList) {
    if (ChosenPatch(patches, name) && IsSafeRelativeName(name))
      DeleteIfPresentW(UpdateFolder() + tbase::UTF8ToUTF16(name) + extension);
  }
  // Also reached when there was nothing to queue, so an empty update finishes in its first step.
  if (state.pending_names.empty())
    FinishGameUpdate(state);
}
