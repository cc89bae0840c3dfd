/*
 * Starts other programs without waiting for them, and handles replacing or removing the launcher's
 * own executable. StartSelfReplace builds a command for a temporary copy of the launcher and hands
 * it to RunProgram.
 */
#include "launcher/system/process_launch.h"

#include "base/file_path.h"
#include "launcher/files/file_util.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"
#include "platform/win32/process_api.h"

void RunProgram(const std::wstring& program,
                const std::wstring& arguments,
                const std::wstring& working_folder) {
  if (program.empty())
    return;
  // The program is quoted so that a path with spaces stays one word; arguments are appended
  // unchanged, so callers must quote their own.
  std::wstring command_line = L"\"" + program + L"\"";
  if (!arguments.empty())
    command_line += L" " + arguments;
  PROCESS_INFORMATION information{};
  const wchar_t* folder = working_folder.empty() ? nullptr : working_folder.c_str();
  if (CreateProcessW(nullptr, command_line, folder, &information))
    CloseHandle(information.hProcess);
}

void StartSelfReplace(const std::wstring& program_to_start, bool replace_launcher) {
  // The work is given to a copy because Windows does not let a running program's file be
  // overwritten.
  CopyFileW(L".\\launcher.exe", L".\\launcher_temp.exe", FALSE);
  std::wstring source, destination;
  if (replace_launcher) {
    source = GetUpdateDirW() + L"\\launcher.exe";
    destination = L".\\launcher.exe";
  }
  // Without replace_launcher the first two words are empty but still quoted, as in replace "" ""
  // "game.exe", which keeps the program in third place.
  std::wstring arguments =
      L"replace \"" + source + L"\" \"" + destination + L"\" \"" + program_to_start + L"\"";
  RunProgram(L".\\launcher_temp.exe", arguments, L"");
}

void DeleteSelfAndExit() {
  // A running program's file can be removed on Linux, so no helper process is needed.
  std::wstring executable = tbase::GetModuleFilePath(nullptr);
  if (!executable.empty())
    DeleteFileW(executable.c_str());
  ExitProcessNow(0);
}
