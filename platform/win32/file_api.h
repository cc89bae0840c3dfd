#pragma once

// The Windows file, folder and volume functions the system calls, on POSIX.
// Paths may use '\' or '/'; '\' becomes '/' at this boundary. Sizes and offsets are 64-bit.
// Symbolic links are reported as files (FILE_ATTRIBUTE_REPARSE_POINT, never a folder), so that
// walks over a tree never follow them.

#include <cstdio>
#include <string>

#include "platform/win32/windows_types.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};

HANDLE CreateFileA(LPCSTR path,
                   DWORD access,
                   DWORD share,
                   void* security,
                   DWORD disposition,
                   DWORD flags,
                   HANDLE template_file);
HANDLE CreateFileW(LPCWSTR path,
                   DWORD access,
                   DWORD share,
                   void* security,
                   DWORD disposition,
                   DWORD flags,
                   HANDLE template_file);
// Ours: a new file beside path, opened for writing, for content that is then renamed over path.
// Its name is unpredictable, and stale temporaries of path are removed first (atomic_file.h).
// temporary gets its path, with '/' separators.
HANDLE CreateTemporarySiblingA(LPCSTR path, std::string& temporary);
HANDLE CreateTemporarySiblingW(LPCWSTR path, std::wstring& temporary);
// Reads until count bytes or the end of the file; a short count means the end was reached.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, DWORD* read, void* overlapped);
// Writes every byte or fails.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, DWORD* written, void* overlapped);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD method);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);

// Patterns are a folder and a last component that may hold '*' and '?'. "." and ".." are listed.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

DWORD GetFileAttributesA(LPCSTR path);
DWORD GetFileAttributesW(LPCWSTR path);
// FILE_ATTRIBUTE_READONLY clears the write permissions; without it the owner may write.
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
BOOL DeleteFileA(LPCSTR path);
BOOL DeleteFileW(LPCWSTR path);
BOOL CreateDirectoryA(LPCSTR path, void* security);
BOOL CreateDirectoryW(LPCWSTR path, void* security);
BOOL RemoveDirectoryA(LPCSTR path);
BOOL RemoveDirectoryW(LPCWSTR path);
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL fail_if_exists);
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists);

// The full path, with '/' separators, "." and ".." resolved lexically. Returns its length, or
// the size needed (with the terminator) when the buffer is too small, or 0 on failure.
DWORD GetFullPathNameA(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* file_part);
DWORD GetFullPathNameW(LPCWSTR path, DWORD size, LPWSTR buffer, LPWSTR* file_part);
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR path);

// The mount point of the file system that holds path (nearest existing folder), ending in '/'.
BOOL GetVolumePathNameW(LPCWSTR path, LPWSTR buffer, DWORD size);
// Sizes of the file system that holds the nearest existing folder of path.
BOOL GetDiskFreeSpaceExA(LPCSTR path,
                         ULARGE_INTEGER* free_to_caller,
                         ULARGE_INTEGER* total,
                         ULARGE_INTEGER* total_free);
BOOL GetDiskFreeSpaceExW(LPCWSTR path,
                         ULARGE_INTEGER* free_to_caller,
                         ULARGE_INTEGER* total,
                         ULARGE_INTEGER* total_free);

// Tests replace the file system's free-space answer: the probe gets the nearest existing folder
// and returns false for "cannot be read". Null restores the real answer.
using DiskSpaceProbe = bool (*)(const char* folder, ULONGLONG* free_to_caller, ULONGLONG* total);
void SetDiskSpaceProbeForTesting(DiskSpaceProbe probe);

BOOL PathIsDirectoryA(LPCSTR path);
BOOL PathIsDirectoryW(LPCWSTR path);
BOOL PathFileExistsA(LPCSTR path);
BOOL PathFileExistsW(LPCWSTR path);

// C runtime opens with the path boundary applied. Mode as fopen's ("rb", "wb", ...). A folder
// never opens (EACCES), as CreateFile refuses one too.
FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
int fopen_s(FILE** file, const char* path, const char* mode);

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

// A null module is the executable (/proc/self/exe). Returns the length copied, cut to size - 1.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR address_or_name, HMODULE* module);
HMODULE GetModuleHandleW(LPCWSTR name);
