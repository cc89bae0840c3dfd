/*
 * Picks a mode from the command-line words and runs it. The version map modes do their work and
 * end the process; the "set_" modes only store start-up values and let the normal start go on. The
 * replace mode waits, swaps the new file in, applies the deferred updates, starts the given
 * program and ends the process.
 */
#include "launcher/app/startup.h"

#include <algorithm>
#include <cwctype>

#include "base/string_printf.h"
#include "launcher/system/deferred_update.h"
#include "launcher/system/process_launch.h"
#include "launcher/system/startup_values.h"
#include "launcher/versions/version_map_tools.h"
#include "platform/win32/clock.h"
#include "platform/win32/environment_api.h"
#include "platform/win32/file_api.h"
#include "platform/win32/file_mode.h"
#include "platform/win32/process_api.h"

namespace {

constexpr unsigned kReplaceWaitMilliseconds = 4000;

// The values go into their buffers with a plain "%s" format; longer values are cut to 31.
void KeepStartupValue(StartupValue& value, const std::wstring& word) {
  if (word.empty())
    return;
  value.Set(tbase::StringPrintf(L"%s", word.c_str()));
}

}  // namespace

// Only one to six digits are accepted, so stoul cannot throw and the longest wait is 999999 ms.
// "250" gives 250; "-5", "4s" and "1234567" give 4000.
unsigned ReplaceWaitMilliseconds() {
  std::wstring text;
  if (!GetEnvironmentText(L"LAUNCHER_REPLACE_WAIT_MS", text) || text.empty() || text.size() > 6 ||
      !std::all_of(text.begin(), text.end(), iswdigit))
    return kReplaceWaitMilliseconds;
  return static_cast<unsigned>(std::stoul(text));
}

bool ReplaceFileThroughCopy(const std::wstring& src, const std::wstring& dst) {
  std::wstring temporary = dst + L".replacing";
  if (!CopyFileW(src.c_str(), temporary.c_str(), FALSE)) {
    // A copy that failed midway may have left part of the file behind.
    DeleteFileW(temporary.c_str());
    return false;
  }
  // The launcher is started again from this file.
  SetInstalledFileModeW(temporary.c_str(), true);
  // The mode is set before this rename, so dst never appears under its name without it.
  if (!MoveFileExW(temporary.c_str(), dst.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

void RunReplaceMode(const std::wstring& src, const std::wstring& dst, const std::wstring& exe) {
  Sleep(ReplaceWaitMilliseconds());
  // A failed copy is not reported: the deferred files and the restart still go ahead.
  if (!src.empty() && !dst.empty())
    ReplaceFileThroughCopy(src, dst);
  // Both updates come before the program is started, so they do not change files under the new
  // process.
  ApplyDeferredCefUpdate();
  ApplyDeferredFontUpdate();
  if (!exe.empty())
    RunProgram(exe, L"", L"");
  DeleteSelfAndExit();
}

bool RunCommandLineMode(const std::vector<std::wstring>& words) {
  // The program itself is the first word, so "replace" with its three paths makes five. No return
  // follows because RunReplaceMode does not come back.
  if (words.size() == 5 && words[1] == L"replace")
    RunReplaceMode(words[2], words[3], words[4]);
  if (words.size() == 3 && words[1] == L"make_version") {
    MakeLauncherVersionMap(words[2]);
    return true;
  }
  if (words.size() == 3 && words[1] == L"make_dependence_version") {
    MakeDependenceVersionMap(words[2]);
    return true;
  }
  if ((words.size() == 3 || words.size() == 4) && words[1] == L"set_language") {
    KeepStartupValue(StartupLanguage, words[2]);
    if (words.size() == 4)
      KeepStartupValue(StartupTextAntiAliasWord, words[3]);
    return false;
  }
  if (words.size() == 3 && words[1] == L"set_platform")
    KeepStartupValue(StartupPlatform, words[2]);
  return false;
}
