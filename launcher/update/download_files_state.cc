/*
 * Runs the download step of an update: game mode first probes for one patch file, then a batch is
 * built from the version maps. Each entry is either taken from the pre-download store or handed to
 * DownloadManager, whose answers come back through OnProbeDone and OnFileDone. Tick moves on once
 * done_count has caught up with queued_count, or when result is negative. The counts must be reset
 * before the first file is queued, since DownloadFile can report a file while the batch is still
 * being built.
 */
#include "launcher/update/download_files_state.h"

#include "base/code_page_conversion.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_md5.h"
#include "launcher/files/file_util.h"
#include "launcher/update/apply_update_state.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/enter_game_state.h"
#include "launcher/update/exception_state.h"
#include "launcher/update/resume_info.h"
#include "launcher/versions/update_path_validator.h"
#include "platform/win32/clock.h"
#include "platform/win32/file_api.h"

namespace {

bool Exists(const std::string& path) {
  return PathFileExistsA(path.c_str());
}

void Delete(const std::string& path) {
  DeleteFileA(path.c_str());
}

// Renamed when the volume allows it, copied otherwise.
void MoveOrCopy(const std::string& from, const std::string& to) {
  std::wstring source = tbase::UTF8ToUTF16(from);
  std::wstring target = tbase::UTF8ToUTF16(to);
  // MoveFileExW without MOVEFILE_COPY_ALLOWED fails across volumes; the copy then leaves the
  // original in the store.
  if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
    CopyFileW(source.c_str(), target.c_str(), FALSE);
}

// A complete file taken from the store, checked against its md5 when the gate asks for it.
bool TakenComplete(const std::string& path, const std::string& md5) {
  // With the gate off the file is taken unread. A false result leaves it in place, and
  // StartDownloads queues it for download.
  if (!LauncherData::GetInstance().predlc_check)
    return true;
  std::string digest;
  int64_t size = 0;
  return FileMd5Equals(path, md5, digest, size);
}

std::string UpdateFolder() {
  return tbase::UTF16ToUTF8(GetUpdateDirW());
}

}  // namespace

DownloadFilesState::DownloadFilesState(int mode) : State(mode) {}

void DownloadFilesState::Enter(State*) {
  if (mode != kUpdateModeGame) {
    StartDownloads();
    return;
  }
  DownloadManager& manager = DownloadManager::GetInstance();
  manager.current_servers = manager.cdn_servers;
  std::string probe = BuildPatchUrl("TARN.exe.patch");
  // Without a content server the probe answers nothing; the batch could never start.
  if (!manager.ProbeFile(probe, "", OnStateProbeDone, kStateDownloadFiles))
    Fail(-1, "Request Failed:no content server", probe);
}

void DownloadFilesState::OnProbeDone(int code,
                                     const std::string& url,
                                     bool exists,
                                     const std::string& message) {
  if (code < 0) {
    Fail(code, message, url);
    return;
  }
  // A patch file that does not exist is no error: it only sets the flag, and the batch starts
  // either way.
  PatchExtensionFlag = !exists;
  StartDownloads();
}

void DownloadFilesState::StartDownloads() {
  LauncherData& data = LauncherData::GetInstance();
  DownloadManager& manager = DownloadManager::GetInstance();
  data.PostToMainWindow(kMsgRefreshUi, 0, 0);
  bool game = mode == kUpdateModeGame;
  const VersionMap& update = data.version_maps[game ? kUpdateGameVersion : kUpdateLauncherVersion];
  const VersionMap& patches = data.version_maps[game ? kGamePatchVersion : kLauncherPatchVersion];
  result = 0;
  manager.current_servers = manager.cdn_servers;
  manager.CancelAll(0);

  std::string target;
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    target = data.remote_game_version;
  }
  std::string store = NormalizeDirPathA(GetPreDownloadDirA(), true) + target;
  // The version names a folder: one that is not a plain version never becomes a path.
  bool safe_target = target.empty() || IsValidVersionPathText(target);
  // An empty version makes the store the pre-download folder itself. With a version that fails the
  // check use_store is false, and the batch is downloaded without the store.
  bool use_store = game && safe_target && IsFolderA(store);
  if (use_store && Exists(NormalizeDirPathA(store, true) + "tmp_predownload_version_map.txt")) {
    data.ShowMsgBox(nullptr, L"STRING_ERROR_NOTICE", L"STRING_ERROR_DLC_CLOSE", L"",
                    L"STRING_CONFIRM", OnPreDownloadDisabledBoxClosed, false);
  }

  // Done before the loop, because DownloadFile already adds the bytes of resumed and complete
  // files to the manager's count.
  manager.ResetStats();
  queued_count = 0;
  done_count = 0;
  std::string update_folder = NormalizeDirPathA(UpdateFolder(), true);
  int64_t batch_total = 0;
  for (const auto& [name, entry] : update) {
    DownloadSource source = ChooseDownloadSource(*this, name, entry, patches);
    // A file taken whole counts neither as queued nor in batch_total, so the progress covers just
    // what goes through the manager.
    if (use_store && TakePreDownloadedFile(store, UpdateFolder(), source.file_name, source.md5))
      continue;
    queued_count += 1;
    batch_total += source.size;
    manager.DownloadFile(source.url_path, update_folder + source.file_name, source.md5, source.size,
                         OnStateFileDone, OnStateSpeed, kStateDownloadFiles, 0, 0);
  }
  manager.total_bytes = batch_total;
  manager.start_tick = GetTickCount();
  data.PostToMainWindow(kMsgDownloadProgress, static_cast<WPARAM>(manager.total_bytes),
                        static_cast<LPARAM>(manager.downloaded_bytes));
}

void DownloadFilesState::OnFileDone(int code, const std::string& url, const std::string& message) {
  if (code < 0) {
    Fail(code, message, url);
    return;
  }
  done_count += 1;
}

void DownloadFilesState::Tick() {
  LauncherData& data = LauncherData::GetInstance();
  // Looked at before the counts, as a failed file does not raise done_count. Game mode turns to
  // ExceptionState; a failed launcher update goes on to EnterGameState.
  if (result < 0) {
    if (mode == kUpdateModeGame)
      data.ChangeState(new ExceptionState(error_code, error_text, error_detail, true));
    else
      data.ChangeState(new EnterGameState());
    return;
  }
  if (done_count < queued_count)
    return;
  DownloadManager& manager = DownloadManager::GetInstance();
  manager.TrackDownloadStep("done");
  if (mode == kUpdateModeGame) {
    if (data.download_record.firstInstall)
      manager.TrackDownloadResult("17", "download_game_finish", true);
    else
      manager.TrackDownloadResult("22", "update_game_finish", true);
  }
  data.ChangeState(new ApplyUpdateState(mode));
}

void DownloadFilesState::Leave(State*) {
  queued_count = 0;
  done_count = 0;
}

// Decides by the resume records: a record beside a file means that it is partial. False does not
// mean that nothing was moved: a partial file can be brought over with its record, so that
// DownloadFile fetches only the rest.
bool TakePreDownloadedFile(const std::string& store_folder,
                           const std::string& update_folder,
                           const std::string& name,
                           const std::string& md5) {
  std::string stored = NormalizeDirPathA(store_folder, true) + md5;
  if (!Exists(stored))
    return false;
  bool stored_complete = !Exists(ResumeInfoPath(stored));
  std::string target = NormalizeDirPathA(update_folder, true) + name;
  bool target_has_side = Exists(ResumeInfoPath(target));
  if (!Exists(target)) {
    CreateFolderOfA(target);
    // A record without its file describes bytes that are gone, and must not end up beside the new
    // file.
    if (target_has_side)
      Delete(ResumeInfoPath(target));
    MoveOrCopy(stored, target);
    if (stored_complete)
      return TakenComplete(target, md5);
    MoveOrCopy(ResumeInfoPath(stored), ResumeInfoPath(target));
    return false;
  }
  if (!target_has_side)
    return false;  // the download manager keeps it when its md5 already matches
  // The target is a partial download of the wanted version. It is kept when the stored file is
  // partial too, but gives way to a complete one. Its record goes as well, or the whole file could
  // later be taken for a partial one.
  if (ReadResumeMd5(target, md5)) {
    if (!stored_complete)
      return false;  // the partial download in the update folder goes on
    Delete(target);
    Delete(ResumeInfoPath(target));
    MoveOrCopy(stored, target);
    return TakenComplete(target, md5);
  }
  // A partial download of another version of the file.
  Delete(target);
  Delete(ResumeInfoPath(target));
  MoveOrCopy(stored, target);
  if (stored_complete)
    return TakenComplete(target, md5);
  MoveOrCopy(ResumeInfoPath(stored), ResumeInfoPath(target));
  return false;
}

void OnPreDownloadDisabledBoxClosed(int) {
  LauncherData::GetInstance().PostToMainWindow(kMsgPreDlcPage, 0, 0);
}
