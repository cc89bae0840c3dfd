/*
 * Puts finished files in place by rename and decides their mode from name and content.
 * MoveIntoPlace tries a direct rename first and falls back on CopyIntoPlace, whose temporary copy
 * is removed on failure.
 */
#include "launcher/update/installed_file.h"

#include <cstdint>
#include <cstring>

#include "base/code_page_conversion.h"
#include "launcher/files/file_md5.h"
#include "platform/win32/file_api.h"
#include "platform/win32/file_mode.h"
#include "platform/win32/handle.h"

namespace {

std::wstring BaseName(const std::wstring& name) {
  size_t slash = name.find_last_of(L"/\\");
  return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

bool StartsAsProgram(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  char head[4] = {};
  DWORD read = 0;
  bool ok = ReadFile(file, head, sizeof(head), &read, nullptr);
  CloseHandle(file);
  if (!ok)
    return false;
  // Only bytes really read count, so a two-byte "#!" file still passes the second test. The
  // literal is split because E is a hex digit and would join the escape.
  if (read >= 4 && std::memcmp(head,
                               "\x7f"
                               "ELF",
                               4) == 0)
    return true;
  return read >= 2 && head[0] == '#' && head[1] == '!';
}

std::wstring CopyPathBeside(const std::wstring& to) {
  // In the target's own folder, so the final rename stays on one volume.
  return to + L".install_tmp";
}

}  // namespace

bool IsInstalledAsProgram(const std::wstring& name, const std::wstring& path) {
  // These two names decide without opening the file, so it need not exist.
  std::wstring base = BaseName(name);
  if (base == L"launcher.exe" || base == L"TARN.exe")
    return true;
  return StartsAsProgram(path);
}

bool SetModeForInstall(const std::wstring& name, const std::wstring& path) {
  return SetInstalledFileModeW(path.c_str(), IsInstalledAsProgram(name, path));
}

bool MoveIntoPlace(const std::wstring& from, const std::wstring& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  if (!CopyIntoPlace(from, to))
    return false;
  // The new file is already in place, so a failed delete still counts as success.
  DeleteFileW(from.c_str());
  return true;
}

bool CopyIntoPlace(const std::wstring& from, const std::wstring& to) {
  std::wstring copy = CopyPathBeside(to);
  if (!CopyFileW(from.c_str(), copy.c_str(), FALSE)) {
    // A failed copy may leave a partial file behind.
    DeleteFileW(copy.c_str());
    return false;
  }
  if (MoveFileExW(copy.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  DeleteFileW(copy.c_str());
  return false;
}

bool FileHasMd5(const std::wstring& path, const std::string& md5) {
  std::string digest;
  int64_t size = 0;
  // A missing file gives false without being hashed.
  return PathFileExistsW(path.c_str()) &&
         FileMd5Equals(tbase::UTF16ToUTF8(path), md5, digest, size);
}
