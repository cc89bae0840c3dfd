#include <sys/stat.h>

#include <string>

#include "platform/win32/handle.h"
#include "platform/win32/native_path.h"
#include "platform/win32/process_api.h"
#include "platform/win32/program_on_path.h"
#include "platform/win32/sound_api.h"

namespace {

constexpr char kPlayer[] = "paplay";

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

BOOL PlaySoundW(LPCWSTR sound, HMODULE, DWORD flags) {
  if (!sound || !(flags & SND_FILENAME))
    return FALSE;
  std::string file = NativePath(sound);
  if (!IsRegularFile(file))
    return FALSE;
  std::string player = ProgramOnPath(kPlayer);
  if (player.empty())
    return FALSE;
  // "--" keeps a file whose name starts with '-' from being taken for an option.
  PROCESS_INFORMATION process{};
  if (!CreateProcessWithArguments(WideFromNative(player), {L"paplay", L"--", WideFromNative(file)},
                                  nullptr, &process))
    return FALSE;
  // Closing the handle leaves the child to be reaped in the background.
  CloseHandle(process.hProcess);
  return TRUE;
}
