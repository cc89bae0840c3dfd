/*
 * Moves files waiting in the update folder into place, driven by two name lists stored beside
 * them. Both passes read their list, skip names that fail the path check, and put each file in
 * place through CopyReplacing. They differ in the ending: the browser pass deletes its list in any
 * case, while the font pass rewrites its list with the failures. Paths start at the current
 * folder, so the process must run with the launcher folder as its current one.
 */
#include "launcher/system/deferred_update.h"

#include <map>
#include <string>
#include <vector>

#include "base/code_page_conversion.h"
#include "base/string_printf.h"
#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"
#include "launcher/system/fonts.h"
#include "launcher/versions/update_path_validator.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file_api.h"
#include "platform/win32/font_api.h"

namespace {

std::string UpdateFolder() {
  return tbase::StringPrintf("%s\\%s", ".", "update");
}

// A copy that lands whole or not at all: the destination is never left half written. The copy
// in progress has a hidden name, which font scans skip.
bool CopyReplacing(const std::string& from, const std::string& to) {
  std::string folder;
  std::string name;
  if (!SplitPathA(to, folder, name)) {
    // The font pass reads the last error after a failure, so this early exit has to set one too.
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  // The temporary file sits in the destination's own folder because this rename cannot cross
  // volumes. For ".\locales\en.pak" it is ".\locales\.en.pak.part".
  std::string temporary = folder + "\\." + name + ".part";
  if (!CopyFileA(from.c_str(), temporary.c_str(), FALSE))
    return false;
  if (MoveFileExA(temporary.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  // The cleanup may overwrite the last error, so the rename's error is saved and put back for the
  // caller.
  DWORD error = GetLastError();
  DeleteFileA(temporary.c_str());
  SetLastError(error);
  return false;
}

}  // namespace

void ApplyDeferredCefUpdate() {
  std::string update = UpdateFolder();
  std::string list_path = update + "\\cef_update.txt";
  std::vector<std::string> names;
  if (!ReadStringListFile(list_path, names))
    return;
  for (const std::string& name : names) {
    // Names come from a file and are joined to paths for copying and deleting, so a refused name
    // is skipped before any path is built from it.
    if (!IsSafeRelativeName(name))
      continue;
    std::string destination = tbase::StringPrintf("%s\\%s", ".", name.c_str());
    std::string folder;
    std::string file;
    // A listed name may contain subfolders that do not exist yet; without them the copy would
    // fail.
    if (SplitPathA(destination, folder, file))
      CreateFolderChainA(folder);
    std::string source = update + "\\" + name;
    if (CopyReplacing(source, destination))
      DeleteFileA(source.c_str());
  }
  DeleteFileA(list_path.c_str());
}

void ApplyDeferredFontUpdate() {
  std::string update = UpdateFolder();
  std::string list_path = update + "\\font_update.txt";
  std::vector<std::string> names;
  if (!ReadStringListFile(list_path, names))
    return;
  std::wstring fonts_folder = GetFontsFolderW();
  std::string font_folder = NormalizeDirPathA(tbase::UTF16ToUTF8(fonts_folder), true);
  std::map<std::string, DWORD> failed;
  bool copied_any = false;
  for (const std::string& name : names) {
    if (!IsSafeRelativeName(name))
      continue;
    std::string source = update + "\\" + name;
    std::string installed = font_folder + name;
    // With no font folder known, the first test stops the copy from being tried and the name is
    // recorded as failed.
    if (fonts_folder.empty() || !CopyReplacing(source, installed)) {
      failed[name] = fonts_folder.empty() ? ERROR_PATH_NOT_FOUND : GetLastError();
      continue;
    }
    copied_any = true;
    // Recording the new file's digest lets UninstallFonts recognise the replaced font as the
    // launcher's own.
    RecordInstalledFont(tbase::UTF8ToUTF16(name), tbase::UTF8ToUTF16(installed));
    // The waiting file is deleted after both copies succeed. A failure of this second copy leaves
    // the file there but does not put the name on the retry list.
    if (CopyReplacing(source, tbase::StringPrintf("%s\\%s", ".", name.c_str())))
      DeleteFileA(source.c_str());
  }
  if (copied_any)
    BroadcastFontChange();
  if (failed.empty()) {
    DeleteFileA(list_path.c_str());
    return;
  }
  // The next pass retries only what failed: a font already moved has no source left, and
  // naming it again would keep the list forever.
  std::vector<std::string> remaining;
  // Going through names rather than the map keeps the list's original order; names refused by the
  // path check drop out here.
  for (const std::string& name : names) {
    if (failed.count(name))
      remaining.push_back(name);
  }
  WriteStringListFile(list_path, remaining);
}
