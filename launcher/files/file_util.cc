/*
 * Wraps Win32 file calls into helpers for path text, folder trees and whole-file reads and writes.
 * Overloads for narrow and wide strings let one template serve both kinds, and the public
 * functions ending in A or W mostly just pick the string type. Path text is first brought to
 * backslashes by the normalizing helpers, on which the splitting, listing, creating and deleting
 * code relies. Writes go to a temporary sibling that is then moved over the target, while reads
 * hand over their result only once complete.
 */
#include "launcher/files/file_util.h"

#include "base/code_page_conversion.h"
#include "base/file_path.h"
#include "base/string_printf.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"

namespace {

// The narrow and wide file functions under one name, so each helper is written once.
DWORD Attributes(const std::string& path) {
  return GetFileAttributesA(path.c_str());
}
DWORD Attributes(const std::wstring& path) {
  return GetFileAttributesW(path.c_str());
}
// Sharing is for reading only: while the handle is open others may read the file but not open it
// for writing, and the call fails if someone already has it open for writing.
HANDLE OpenFile(const std::string& path, DWORD access, DWORD disposition) {
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, 0, nullptr);
}
HANDLE OpenFile(const std::wstring& path, DWORD access, DWORD disposition) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, 0, nullptr);
}
// The result is dropped on purpose: CreateFolderChain calls this for folders that usually exist
// already, and that counts as a failure.
void MakeFolder(const std::string& path) {
  CreateDirectoryA(path.c_str(), nullptr);
}
void MakeFolder(const std::wstring& path) {
  CreateDirectoryW(path.c_str(), nullptr);
}
// Without the flag that allows copying, a move to another volume fails. WriteWholeFile meets this
// by creating the temporary file beside its target.
bool Replace(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
}
bool Replace(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
}
bool Exists(const std::string& path) {
  return PathFileExistsA(path.c_str());
}
bool Exists(const std::wstring& path) {
  return PathFileExistsW(path.c_str());
}
void Remove(const std::string& path) {
  DeleteFileA(path.c_str());
}
void Remove(const std::wstring& path) {
  DeleteFileW(path.c_str());
}
HANDLE CreateSibling(const std::string& path, std::string& temporary) {
  return CreateTemporarySiblingA(path.c_str(), temporary);
}
HANDLE CreateSibling(const std::wstring& path, std::wstring& temporary) {
  return CreateTemporarySiblingW(path.c_str(), temporary);
}

template <typename Text>
Text WithBackslashes(const Text& path) {
  Text converted = path;
  for (auto& c : converted) {
    if (c == '/')
      c = '\\';
  }
  return converted;
}

// With trailing set, "a/b" becomes "a\b\" and an empty path becomes "\". Without it, "a/b//"
// becomes "a\b" and a path of separators alone becomes empty.
template <typename Text>
Text NormalizeDirPath(const Text& path, bool trailing) {
  Text normalized = WithBackslashes(path);
  if (trailing) {
    if (normalized.empty() || normalized.back() != '\\')
      normalized += '\\';
    return normalized;
  }
  while (!normalized.empty() && normalized.back() == '\\')
    normalized.pop_back();
  return normalized;
}

// "a/b.txt" gives "a" and "b.txt", and "a/" gives "a" with an empty name. "b.txt" and "\b.txt" are
// both refused, the first for having no folder and the second because its folder part would be
// empty.
template <typename Text>
bool SplitPath(const Text& path, Text& folder, Text& name) {
  if (path.empty())
    return false;
  Text normalized = WithBackslashes(path);
  size_t last = normalized.rfind('\\');
  if (last == Text::npos || last == 0)
    return false;
  folder = normalized.substr(0, last);
  name = normalized.substr(last + 1);
  return true;
}

template <typename Text>
bool ReadWholeFile(const Text& path, std::string& text) {
  HANDLE file = OpenFile(path, GENERIC_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  // Collected apart from text, so a read that fails midway leaves the caller's string as it was.
  // An empty file succeeds with an empty text.
  std::string content;
  char buffer[65536];
  DWORD read = 0;
  bool ok = true;
  // A successful read of 0 bytes marks the end of the file, while a failed call leaves ok false;
  // the test after the loop tells the two apart.
  while ((ok = ReadFile(file, buffer, sizeof(buffer), &read, nullptr)) && read > 0)
    content.append(buffer, read);
  CloseHandle(file);
  if (!ok)
    return false;
  text.swap(content);
  return true;
}

bool WriteAll(HANDLE file, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // WriteFile takes a 32-bit length, so the text goes out in pieces of at most 1 MiB; 2.5 MiB
    // takes three calls. An empty text makes no call and succeeds.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 20));
    DWORD written = 0;
    if (!WriteFile(file, text.data() + done, chunk, &written, nullptr) || written != chunk)
      return false;
    done += chunk;
  }
  return true;
}

template <typename Text>
bool WriteWholeFile(const Text& path, const std::string& text) {
  if (path.empty())
    return false;
  Text temporary;
  HANDLE file = CreateSibling(path, temporary);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  bool written = WriteAll(file, text);
  // The order matters: the close is evaluated first so that it happens even after a failed write,
  // and the file must be closed before it is moved. A failure at any of the three points removes
  // the temporary file and leaves the target alone.
  if (!CloseHandle(file) || !written || !Replace(temporary, path)) {
    Remove(temporary);
    return false;
  }
  return true;
}

// Makes each prefix that ends in a separator, parents first, because CreateDirectory cannot create
// missing parents. "./save/x" becomes ".\save\x\"; ".\" is skipped, then ".\save\" and ".\save\x\"
// are made. Starting at index 1 keeps a leading separator from counting as a folder of its own.
template <typename Text>
bool CreateFolderChain(const Text& path) {
  if (path.empty())
    return false;
  Text normalized = NormalizeDirPath(path, true);
  Text last_prefix;
  for (size_t i = 1; i < normalized.size(); ++i) {
    if (normalized[i] != '\\' && normalized[i] != '/')
      continue;
    Text prefix = normalized.substr(0, i + 1);
    if (prefix.size() == 2 && prefix[0] == '.')
      continue;  // ".\" is the working folder itself
    MakeFolder(prefix);
    last_prefix = prefix;
  }
  // Usually equal, as the normalized path ends in a separator and the loop's last prefix is the
  // whole path. They differ for paths such as "." or "\", for which the loop made nothing.
  if (normalized != last_prefix)
    MakeFolder(normalized);
  return true;
}

template <typename Text>
bool IsFolder(const Text& path) {
  DWORD attributes = Attributes(path);
  // The failure value has all bits set, the folder bit included, so it must be ruled out before
  // that bit is tested.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The existence test is also true for a folder, but DeleteFile does not delete folders, so one of
// that name stays.
template <typename Text>
void DeleteIfPresent(const Text& path) {
  if (Exists(path))
    Remove(path);
}

// A bare file name has no folder part, so SplitPath fails and nothing is created.
template <typename Text>
void CreateFolderOf(const Text& path) {
  Text folder;
  Text name;
  if (SplitPath(path, folder, name) && !IsFolder(folder))
    CreateFolderChain(folder);
}

// Followed, such a link could loop or lead out of the tree; read as a file, it holds nothing.
bool IsLinkToFolder(const std::string& path, DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && PathIsDirectoryA(path.c_str());
}

// Matches exactly "." and "..", the entries for the folder itself and its parent; walking into
// either would never end. A name such as ".cache" does not match.
bool IsDotName(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

}  // namespace

// The local static is built on the first call, which the language makes safe across threads, and
// the reference stays valid until the program exits. The other folder getters work the same way.
const std::string& GetSaveDirA() {
  static const std::string folder = tbase::StringPrintf("%s\\%s", ".", "save");
  return folder;
}

const std::wstring& GetSaveDirW() {
  static const std::wstring folder = tbase::StringPrintf(L"%s\\%s", L".", L"save");
  return folder;
}

const std::wstring& GetUpdateDirW() {
  static const std::wstring folder = tbase::StringPrintf(L"%s\\%s", L".", L"update");
  return folder;
}

const std::wstring& GetExceptionDirW() {
  static const std::wstring folder = tbase::StringPrintf(L"%s\\%s", L".", L"exception");
  return folder;
}

const std::string& GetPreDownloadDirA() {
  static const std::string folder = tbase::StringPrintf("%s\\%s", ".\\update", "predownload");
  return folder;
}

// Built from the module's directory, not from the working folder as the others are. The format
// puts nothing between the two parts, so the directory must bring its own separator.
const std::wstring& GetDefaultGameDirW() {
  static const std::wstring folder =
      tbase::StringPrintf(L"%s%s", tbase::GetCurrentModuleDirectory().c_str(), L"Kestrelmoor Game");
  return folder;
}

std::string NormalizeDirPathA(const std::string& path, bool trailing) {
  return NormalizeDirPath(path, trailing);
}

std::wstring NormalizeDirPathW(const std::wstring& path, bool trailing) {
  return NormalizeDirPath(path, trailing);
}

bool SplitPathA(const std::string& path, std::string& folder, std::string& name) {
  return SplitPath(path, folder, name);
}

bool SplitPathW(const std::wstring& path, std::wstring& folder, std::wstring& name) {
  return SplitPath(path, folder, name);
}

// The list is added to, not cleared, so the returned size includes entries the caller had put
// there. Excluded entries are compared with the bare folder name, case-sensitively, not with a
// path.
int ListFilesRecursive(const std::string& folder,
                       std::vector<std::string>& files,
                       const std::vector<std::string>& excluded) {
  std::string base = NormalizeDirPathA(folder, true);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((base + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE)
    return -1;
  std::vector<std::string> subfolders;
  do {
    if (IsLinkToFolder(base + data.cFileName, data.dwFileAttributes))
      continue;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      files.push_back(base + data.cFileName);
      continue;
    }
    if (IsDotName(data.cFileName))
      continue;
    bool skip = false;
    for (const std::string& name : excluded)
      skip = skip || name == data.cFileName;
    if (!skip)
      subfolders.push_back(base + data.cFileName);
  } while (FindNextFileA(find, &data));
  // Closed before the recursion, so only one search handle is open however deep the tree is.
  FindClose(find);
  // The result is ignored: a sub-folder that cannot be listed adds nothing and does not make the
  // whole call fail.
  for (const std::string& subfolder : subfolders)
    ListFilesRecursive(subfolder, files, excluded);
  return static_cast<int>(files.size());
}

// Gives bare names, not paths, of the direct sub-folders only. The list is emptied first, so it is
// empty when -1 is returned.
int ListSubfolders(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((NormalizeDirPathA(folder, true) + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE)
    return -1;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsDotName(data.cFileName))
      names.push_back(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return static_cast<int>(names.size());
}

bool ReadWholeFileA(const std::string& path, std::string& text) {
  return ReadWholeFile(path, text);
}

bool ReadWholeFileW(const std::wstring& path, std::string& text) {
  return ReadWholeFile(path, text);
}

bool WriteWholeFileA(const std::string& path, const std::string& text) {
  return WriteWholeFile(path, text);
}

bool WriteWholeFileW(const std::wstring& path, const std::string& text) {
  return WriteWholeFile(path, text);
}

std::unique_ptr<char[]> ReadFileToBuffer(HANDLE file, uint64_t count, uint64_t& read) {
  // The non-throwing form turns a count too large for memory into a null result, and the handle
  // still gets closed below. The extra last byte is not set here, so a caller that wants a
  // terminator writes it.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[count + 1]);
  uint64_t done = 0;
  while (buffer && done < count) {
    // ReadFile takes a 32-bit length, so large files are read in pieces of at most 1 GiB. A count
    // of 0 reads nothing and still returns a buffer.
    DWORD chunk = static_cast<DWORD>(std::min<uint64_t>(count - done, 1 << 30));
    DWORD got = 0;
    if (!ReadFile(file, buffer.get() + done, chunk, &got, nullptr) || got == 0)
      break;
    done += got;
  }
  CloseHandle(file);
  if (!buffer || done != count)
    return nullptr;
  // Set only on success; after a null result the caller's value is unchanged.
  read = count;
  return buffer;
}

bool CreateFolderChainA(const std::string& path) {
  return CreateFolderChain(path);
}

bool CreateFolderChainW(const std::wstring& path) {
  return CreateFolderChain(path);
}

void DeleteFolderTree(const std::string& path) {
  std::string base = NormalizeDirPathA(path, true);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((base + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE)
    return;
  do {
    std::string entry = base + data.cFileName;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!IsDotName(data.cFileName))
        DeleteFolderTree(entry);
      continue;
    }
    // DeleteFile refuses read-only files, so the attributes are reset first; if that fails, the
    // file is left in place.
    if (SetFileAttributesA(entry.c_str(), FILE_ATTRIBUTE_NORMAL))
      DeleteFileA(entry.c_str());
  } while (FindNextFileA(find, &data));
  // Read at once, because FindClose may replace the last error. Any other code means the listing
  // broke off early, and the folder is then not removed.
  bool finished = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(find);
  if (finished)
    RemoveDirectoryA(base.c_str());
}

// A folder gives false, since CreateFile opens folders only with a flag that OpenFile does not
// pass.
bool FileOpensForReading(const std::wstring& path) {
  if (path.empty())
    return false;
  HANDLE file = OpenFile(path, GENERIC_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  CloseHandle(file);
  return true;
}

bool IsFolderA(const std::string& path) {
  return IsFolder(path);
}

bool IsFolderW(const std::wstring& path) {
  return IsFolder(path);
}

bool GetDriveSpaceA(const std::string& path, uint64_t& total, uint64_t& free) {
  return GetDriveSpaceW(tbase::UTF8ToUTF16(path), total, free);
}

bool GetDriveSpaceW(const std::wstring& path, uint64_t& total, uint64_t& free) {
  if (path.empty())
    return false;
  wchar_t volume[4096];
  if (!GetVolumePathNameW(path.c_str(), volume, 4096))
    return false;
  ULARGE_INTEGER free_to_caller, total_bytes;
  if (!GetDiskFreeSpaceExW(volume, &free_to_caller, &total_bytes, nullptr))
    return false;
  total = total_bytes.QuadPart;
  // This is the space available to the calling user, which a quota can make smaller than the
  // volume's free space. Both outputs are written only after every call has succeeded.
  free = free_to_caller.QuadPart;
  return true;
}

std::wstring GetDrivePart(const std::wstring& path) {
  wchar_t volume[4096];
  if (path.empty() || !GetVolumePathNameW(path.c_str(), volume, 4096))
    return std::wstring();
  std::wstring mount = volume;
  // Only a forward slash is cut, so "/mnt/games/" becomes "/mnt/games" while "C:\" stays whole.
  // The length test keeps "/" from becoming empty.
  if (mount.size() > 1 && mount.back() == L'/')
    mount.pop_back();
  return mount;
}

void DeleteIfPresentA(const std::string& path) {
  DeleteIfPresent(path);
}

void DeleteIfPresentW(const std::wstring& path) {
  DeleteIfPresent(path);
}

void CreateFolderOfA(const std::string& path) {
  CreateFolderOf(path);
}

void CreateFolderOfW(const std::wstring& path) {
  CreateFolderOf(path);
}
