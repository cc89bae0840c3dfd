// The free-space checks before a game update and before an install or a start. The language
// texts are looked up on the UI thread, where the table cannot be reloaded under them.

#include "launcher/data/disk_space.h"
#include "base/file_path.h"
#include "base/string_printf.h"
#include "base/string_util.h"
#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/message_box_request.h"
#include "launcher/files/file_util.h"
#include "ui/core/language_table.h"

namespace {

using MessageBuilder = std::function<std::wstring()>;

// The shift yields whole GiB: 4294967296 >> 30 is 4, printed as " 4.00G" with one space of padding
// to five characters. It drops fractions, so the minimum must be a whole number of GiB to be shown
// exactly.
std::wstring SizeText() {
  return tbase::StringPrintf(L"%5.2fG", static_cast<double>(kMinFreeDiskBytes >> 30));
}

std::wstring LanguageText(const wchar_t* id) {
  return ui::LanguageTable::GetInstance().GetString(id);
}

// The launcher executable's full path.
std::wstring LauncherPath() {
  return tbase::GetModuleFilePath(nullptr);
}

// Takes a builder instead of a finished text, because the text is made inside the posted task. The
// lambda copies the ids and the callback, since the caller's references may be gone when it runs.
void ShowShortageBox(MessageBuilder message,
                     const std::wstring& no_id,
                     const std::wstring& yes_id,
                     std::function<void(int)> callback) {
  auto show = [message, no_id, yes_id, callback] {
    LauncherData::GetInstance().ShowMsgBoxText(nullptr, L"STRING_ERROR_NOTICE", L"", L"", message(),
                                               no_id, yes_id, L"", L"", callback, false);
  };
  if (ThreadRegistry::PostTask(kThreadUI, show))
    return;
  if (callback)
    callback(0);  // no UI thread: nobody can answer yes
}

}  // namespace

bool CheckDriveSpace(const std::wstring& path,
                     const std::function<std::wstring()>& message,
                     const std::wstring& no_id,
                     const std::wstring& yes_id,
                     std::function<void(int)> callback) {
  uint64_t total = 0, free = 0;
  // A failed query does not block the caller: the notice has no callback and the check counts as
  // passed.
  if (!GetDriveSpaceW(path, total, free)) {
    LauncherData::GetInstance().ShowMsgBox(nullptr, L"STRING_ERROR_NOTICE",
                                           L"STRING_ERROR_INVALID_DISKSPACE", L"",
                                           L"STRING_CONFIRM", nullptr, false);
    return true;
  }
  // Exactly 4294967296 free bytes pass; one byte less opens the box.
  if (free >= kMinFreeDiskBytes)
    return true;
  // Without a UI thread the callback has already run with 0 when false is returned, so callers
  // must be ready for an answer before this call ends.
  ShowShortageBox(message, no_id, yes_id, std::move(callback));
  return false;
}

bool LauncherData::CheckDiskSpaceForUpdate(std::function<void(int)> callback) {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  std::wstring game_path = GetGamePath();
  std::wstring launcher_path = LauncherPath();
  // The drive is captured by value, as the inner lambda outlives this call and runs on the UI
  // thread.
  auto text_for = [](std::wstring drive) {
    return [drive] {
      std::wstring text = LanguageText(L"STRING_ERROR_NEED_DISKSPACE_R");
      tbase::StringReplaceAll(L"{p2}", SizeText(), text);
      tbase::StringReplaceAll(L"{p1}", drive, text);
      return text;
    };
  };
  if (!CheckDriveSpace(game_path, text_for(GetDrivePart(game_path)), L"STRING_CANCEL",
                       L"STRING_DOWNLOAD_CONTINUE", callback)) {
    return false;
  }
  // Reached only when the game's drive passed, so one call opens at most one shortage box. When
  // both paths share a drive, it is simply measured twice.
  return CheckDriveSpace(launcher_path, text_for(GetDrivePart(launcher_path)), L"STRING_CANCEL",
                         L"STRING_DOWNLOAD_CONTINUE", callback);
}

bool LauncherData::CheckDiskSpaceForInstall(std::function<void(int)> callback) {
  DCHECK_CURRENTLY_ON(kThreadUI);
  auto text = [] {
    std::wstring message = LanguageText(L"STRING_ERROR_NEED_DISKSPACE");
    // "%ls" is replaced as plain text, not passed to a printf function, so other percent signs in
    // a translation do no harm.
    tbase::StringReplaceAll(L"%ls", SizeText(), message);
    return message;
  };
  if (!CheckDriveSpace(GetGamePath(), text, L"", L"STRING_CONFIRM", callback))
    return false;
  return CheckDriveSpace(LauncherPath(), text, L"", L"STRING_CONFIRM", callback);
}
