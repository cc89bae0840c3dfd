#pragma once

// The launcher's folders, path text helpers and whole-file reads and writes. Relative paths are
// relative to the working folder, which start-up sets to the executable's folder. Narrow paths
// are UTF-8. Used on both framework threads; nothing here takes a lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/windows_types.h"

// Launcher folders, named once and cached. Callers create them when needed.
const std::string& GetSaveDirA();
const std::wstring& GetSaveDirW();
const std::wstring& GetUpdateDirW();
const std::wstring& GetExceptionDirW();
const std::string& GetPreDownloadDirA();
const std::wstring& GetDefaultGameDirW();

// '/' becomes '\'; trailing adds one '\' when missing, otherwise every trailing separator goes.
std::string NormalizeDirPathA(const std::string& path, bool trailing);
std::wstring NormalizeDirPathW(const std::wstring& path, bool trailing);

// Cuts at the last separator; false (outputs untouched) when there is none or it comes first.
bool SplitPathA(const std::string& path, std::string& folder, std::string& name);
bool SplitPathW(const std::wstring& path, std::wstring& folder, std::wstring& name);

// Appends the path of every file below folder, a folder's own files before its sub-folders';
// folders named in excluded are skipped at every depth. A link to a file is listed; a link to a
// folder is left out, as ListSubfolders leaves it out. Returns the list's size, -1 when the
// folder cannot be listed.
int ListFilesRecursive(const std::string& folder,
                       std::vector<std::string>& files,
                       const std::vector<std::string>& excluded);
// The names of the sub-folders of folder; -1 when it cannot be listed.
int ListSubfolders(const std::string& folder, std::vector<std::string>& names);

bool ReadWholeFileA(const std::string& path, std::string& text);
bool ReadWholeFileW(const std::wstring& path, std::string& text);
// Written to a temporary file beside path and renamed over it: readers see the old file or the
// new one, never a part. False when any byte could not be written.
bool WriteWholeFileA(const std::string& path, const std::string& text);
bool WriteWholeFileW(const std::wstring& path, const std::string& text);

// Reads exactly count bytes into a new buffer of count + 1 bytes; null on a short or failed read.
// Closes the handle in every case.
std::unique_ptr<char[]> ReadFileToBuffer(HANDLE file, uint64_t count, uint64_t& read);

// Creates every folder along path; true for any non-empty path, whatever was created.
bool CreateFolderChainA(const std::string& path);
bool CreateFolderChainW(const std::wstring& path);

// Deletes a folder and everything in it; symbolic links are removed, never followed.
void DeleteFolderTree(const std::string& path);

// True when the file exists and can be opened for reading.
bool FileOpensForReading(const std::wstring& path);

bool IsFolderA(const std::string& path);
bool IsFolderW(const std::wstring& path);

// Total bytes and bytes free for the user on the file system that holds path.
bool GetDriveSpaceA(const std::string& path, uint64_t& total, uint64_t& free);
bool GetDriveSpaceW(const std::wstring& path, uint64_t& total, uint64_t& free);
// The name of the file system that holds path, as the player knows it: its mount point.
std::wstring GetDrivePart(const std::wstring& path);

// Deletes the file when there is one; nothing is reported either way.
void DeleteIfPresentA(const std::string& path);
void DeleteIfPresentW(const std::wstring& path);

// Creates the folder that path's file goes into, with every folder along it, when it is missing.
void CreateFolderOfA(const std::string& path);
void CreateFolderOfW(const std::wstring& path);
