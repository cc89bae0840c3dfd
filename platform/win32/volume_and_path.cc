// Full paths, the current folder, mount points and free space.

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32/error_codes.h"
#include "platform/win32/file_api.h"
#include "platform/win32/native_path.h"

namespace {

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  // The buffer starts at 4096 bytes and doubles for as long as getcwd answers ERANGE. Any other
  // failure gives an empty string, and GetCurrentDirectoryW then turns errno into the last error.
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE)
      return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Absolute form of a native path with "." and ".." resolved as text.
std::string FullNativePath(const std::string& path) {
  if (path.empty())
    return std::string();
  std::string absolute = path[0] == '/' ? path : CurrentDirectory() + "/" + path;
  bool trailing = absolute.back() == '/';
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound is <= so that a path ending in a slash gets one last round with an empty part, which
  // is skipped. For "/a/./b/../c/" the parts grow to a, b, lose b at "..", then gain c, giving
  // "/a/c/". A ".." with nothing left to drop is ignored, so "/../x" becomes "/x".
  while (start <= absolute.size()) {
    size_t end = absolute.find('/', start);
    if (end == std::string::npos)
      end = absolute.size();
    std::string part = absolute.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty())
        parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string full;
  for (const std::string& part : parts)
    full += "/" + part;
  // When no part is left, as for "/a/..", the result is the root. Otherwise a trailing slash is
  // kept, but only one.
  if (full.empty() || trailing)
    full += "/";
  return full;
}

template <typename Char>
DWORD CopyResult(const std::basic_string<Char>& text, DWORD size, Char* buffer) {
  // The two results differ in meaning: a short buffer gets the needed size with the terminator, a
  // success the length without it. "abc" with size 3 answers 4 and writes nothing; with size 4 it
  // answers 3. Callers can therefore test for success with length < size.
  if (text.size() + 1 > size)
    return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(Char));
  return static_cast<DWORD>(text.size());
}

template <typename Char>
void SetFilePart(Char* buffer, DWORD length, Char** file_part) {
  if (!file_part)
    return;
  *file_part = nullptr;
  // Scans back to the last slash. In "/a/b" the file part starts at index 3; "/a/b/" ends in a
  // slash, so it names a folder and the file part stays null.
  for (DWORD i = length; i > 0; --i) {
    if (buffer[i - 1] == '/') {
      if (i < length)
        *file_part = buffer + i;
      return;
    }
  }
}

// The nearest folder at or above path that exists.
std::string NearestExistingFolder(const std::string& full_path) {
  std::string folder = full_path;
  struct stat info;
  while (folder.size() > 1) {
    // A regular file fails the folder test and the search moves on to its parent. If only /srv
    // exists, "/srv/new/x.txt" is cut to "/srv/new" and then to "/srv".
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      return folder;
    // Without this, rfind would find the trailing slash and the cut would leave the same folder to
    // be tested again.
    if (folder.back() == '/')
      folder.pop_back();
    size_t slash = folder.rfind('/');
    // A slash at index 0 means the parent is the root; substr(0, 0) would give an empty path.
    folder = slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
  }
  return "/";
}

std::string MountPoint(const std::string& full_path) {
  std::string folder = NearestExistingFolder(full_path);
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0)
    return "/";
  dev_t device = info.st_dev;
  // Climbs while the parent is on the same device; the last folder before the device number
  // changes is the mount point. With a volume at /mnt/disk, "/mnt/disk/a" climbs one step, stops
  // at /mnt and yields "/mnt/disk/".
  while (folder != "/") {
    size_t slash = folder.rfind('/');
    std::string parent = slash == 0 ? "/" : folder.substr(0, slash);
    if (::stat(parent.c_str(), &info) != 0 || info.st_dev != device)
      break;
    folder = parent;
  }
  return folder == "/" ? folder : folder + "/";
}

DiskSpaceProbe g_disk_space_probe = nullptr;

BOOL DiskSpace(const std::string& path,
               ULARGE_INTEGER* free_to_caller,
               ULARGE_INTEGER* total,
               ULARGE_INTEGER* total_free) {
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // A path that does not exist yet is measured by its nearest existing folder, so space can be
  // asked about before a file is created.
  std::string folder = NearestExistingFolder(FullNativePath(path));
  if (g_disk_space_probe) {
    ULONGLONG free_bytes = 0, total_bytes = 0;
    if (!g_disk_space_probe(folder.c_str(), &free_bytes, &total_bytes)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return FALSE;
    }
    if (free_to_caller)
      free_to_caller->QuadPart = free_bytes;
    if (total)
      total->QuadPart = total_bytes;
    // The probe reports one free figure, which serves for both the caller's share and the total.
    if (total_free)
      total_free->QuadPart = free_bytes;
    return TRUE;
  }
  struct statvfs info;
  if (::statvfs(folder.c_str(), &info) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  // The block counts are in units of f_frsize; f_bsize stands in when that is 0. The 64-bit type
  // keeps the products from wrapping: 4096 * 2,000,000 is already 8,192,000,000. f_bavail leaves
  // out blocks reserved for privileged users, f_bfree includes them.
  uint64_t block = info.f_frsize ? info.f_frsize : info.f_bsize;
  if (free_to_caller)
    free_to_caller->QuadPart = block * info.f_bavail;
  if (total)
    total->QuadPart = block * info.f_blocks;
  if (total_free)
    total_free->QuadPart = block * info.f_bfree;
  return TRUE;
}

}  // namespace

void SetDiskSpaceProbeForTesting(DiskSpaceProbe probe) {
  g_disk_space_probe = probe;
}

DWORD GetFullPathNameA(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* file_part) {
  std::string full = FullNativePath(NativePath(path));
  if (full.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  DWORD length = CopyResult(full, size, buffer);
  // When the buffer was too small nothing was written to it, so there is no text to search and
  // file_part is left alone.
  if (length < size)
    SetFilePart(buffer, length, file_part);
  return length;
}

DWORD GetFullPathNameW(LPCWSTR path, DWORD size, LPWSTR buffer, LPWSTR* file_part) {
  std::string full = FullNativePath(NativePath(path));
  if (full.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  DWORD length = CopyResult(WideFromNative(full), size, buffer);
  if (length < size)
    SetFilePart(buffer, length, file_part);
  return length;
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  std::string current = CurrentDirectory();
  if (current.empty()) {
    SetLastError(ErrorFromErrno(errno));
    return 0;
  }
  return CopyResult(WideFromNative(current), size, buffer);
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
  // The current folder belongs to the process, so this changes how relative paths resolve on all
  // threads.
  if (::chdir(NativePath(path).c_str()) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL GetVolumePathNameW(LPCWSTR path, LPWSTR buffer, DWORD size) {
  std::string full = FullNativePath(NativePath(path));
  if (full.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  std::wstring mount = WideFromNative(MountPoint(full));
  // A short buffer is a plain failure here: the BOOL result has no room for the needed size.
  if (mount.size() + 1 > size) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return FALSE;
  }
  std::wmemcpy(buffer, mount.c_str(), mount.size() + 1);
  return TRUE;
}

BOOL GetDiskFreeSpaceExA(LPCSTR path,
                         ULARGE_INTEGER* free_to_caller,
                         ULARGE_INTEGER* total,
                         ULARGE_INTEGER* total_free) {
  return DiskSpace(NativePath(path), free_to_caller, total, total_free);
}

BOOL GetDiskFreeSpaceExW(LPCWSTR path,
                         ULARGE_INTEGER* free_to_caller,
                         ULARGE_INTEGER* total,
                         ULARGE_INTEGER* total_free) {
  return DiskSpace(NativePath(path), free_to_caller, total, total_free);
}
