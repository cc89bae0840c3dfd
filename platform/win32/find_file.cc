// Folder enumeration: FindFirstFile, FindNextFile, FindClose.

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/win32/error_codes.h"
#include "platform/win32/file_api.h"
#include "platform/win32/file_attributes.h"
#include "platform/win32/handle.h"
#include "platform/win32/native_path.h"

namespace {

// One running search. It owns the folder stream and closes it when destroyed. folder_ ends in '/',
// so a name can be appended directly.
class FindObject : public KernelObject {
 public:
  FindObject(DIR* dir, std::string folder, std::string pattern)
      : dir_(dir), folder_(std::move(folder)), pattern_(std::move(pattern)) {}
  ~FindObject() override { ::closedir(dir_); }

  // The next entry that matches the pattern; false at the end.
  bool Next(std::string* name, struct stat* info) {
    while (dirent* entry = ::readdir(dir_)) {
      // With no flags, '*' also matches a leading dot, which is how "." and ".." get listed.
      // Matching is case-sensitive.
      if (::fnmatch(pattern_.c_str(), entry->d_name, 0) != 0)
        continue;
      *name = entry->d_name;
      if (::lstat((folder_ + *name).c_str(), info) != 0)
        continue;  // Gone since it was listed.
      return true;
    }
    return false;
  }

 private:
  DIR* dir_;
  std::string folder_;
  std::string pattern_;
};

void FillTimes(const struct stat& info, FILETIME* write_time) {
  // 100 ns ticks since 1601, as Windows counts.
  constexpr uint64_t kEpochDifference = 116444736000000000ULL;
  // Seconds count 10,000,000 ticks each and nanoseconds a hundredth: 1 s and 500 ns after 1970
  // gives 116444736010000005.
  uint64_t ticks = kEpochDifference + static_cast<uint64_t>(info.st_mtim.tv_sec) * 10000000ULL +
                   static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100;
  write_time->dwLowDateTime = static_cast<DWORD>(ticks);
  write_time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

template <typename Data>
void FillCommon(const struct stat& info, Data* data) {
  // Clearing everything leaves the reserved fields 0 and the alternate name empty, so it must come
  // before the other fields are filled.
  std::memset(data, 0, sizeof(*data));
  data->dwFileAttributes = AttributesFromStat(info);
  // Folders and links report size 0. A file of 5 GiB is split into high 1 and low 0x40000000.
  uint64_t size = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  FillTimes(info, &data->ftLastWriteTime);
  // The write time stands in for the creation and access times.
  data->ftCreationTime = data->ftLastWriteTime;
  data->ftLastAccessTime = data->ftLastWriteTime;
}

bool Fill(const std::string& name, const struct stat& info, WIN32_FIND_DATAA* data) {
  // The array also needs room for the terminator. A longer name is refused rather than cut, since
  // a cut name would point to no file or a different one.
  if (name.size() >= MAX_PATH)
    return false;
  FillCommon(info, data);
  std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
  return true;
}

bool Fill(const std::string& name, const struct stat& info, WIN32_FIND_DATAW* data) {
  std::wstring wide = WideFromNative(name);
  // Measured after conversion: a name with multi-byte characters may fit here yet be too long for
  // the narrow version.
  if (wide.size() >= MAX_PATH)
    return false;
  FillCommon(info, data);
  std::wmemcpy(data->cFileName, wide.c_str(), wide.size() + 1);
  return true;
}

template <typename Data>
BOOL FindNext(HANDLE find, Data* data) {
  auto* object = dynamic_cast<FindObject*>(KernelObjectFromHandle(find));
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::string name;
  struct stat info;
  // An entry whose name doesn't fit is passed over, and the search goes on with the next.
  while (object->Next(&name, &info)) {
    if (Fill(name, info, data))
      return TRUE;
  }
  SetLastError(ERROR_NO_MORE_FILES);
  return FALSE;
}

template <typename Data>
HANDLE FindFirst(const std::string& pattern, Data* data) {
  size_t slash = pattern.rfind('/');
  std::string folder = slash == std::string::npos ? "./" : pattern.substr(0, slash + 1);
  std::string match = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  // On Windows "*.*" matches names without a dot too, but fnmatch would insist on one. A pattern
  // ending in '/' lists the whole folder.
  if (match.empty() || match == "*.*")
    match = "*";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    // A missing folder is ERROR_PATH_NOT_FOUND, which callers can tell from ERROR_FILE_NOT_FOUND,
    // a folder without a match.
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  auto* object = new FindObject(dir, folder, match);
  HANDLE handle = HandleFromKernelObject(object);
  // The first entry comes through the same path as later ones. If there is none, the object is
  // deleted here, closing the folder, and the error that FindNext set is replaced.
  if (!FindNext(handle, data)) {
    delete object;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
  // The type of data selects the Fill overload, and with it a narrow or wide name.
  return FindFirst(NativePath(pattern), data);
}

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
  return FindFirst(NativePath(pattern), data);
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
  return FindNext(find, data);
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
  return FindNext(find, data);
}

BOOL FindClose(HANDLE find) {
  // Checks the kind first, so that a file or event handle passed by mistake is refused and stays
  // open.
  if (!dynamic_cast<FindObject*>(KernelObjectFromHandle(find))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(find);
}
