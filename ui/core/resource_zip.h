#pragma once

// Handles on open zip archives and the process-wide handle of the resource zip.
// Lives on the UI thread.

#include <memory>
#include <string>

#include "platform/win32/windows_types.h"
#include "ui/core/zip_reader.h"

namespace ui {

constexpr DWORD kZipHandleReader = 1;

struct ZipHandle {
  DWORD kind = kZipHandleReader;
  std::unique_ptr<ZipReader> reader;
};

// Null when the archive cannot be opened. The password is copied; null or empty means none.
std::unique_ptr<ZipHandle> OpenZip(const void* source,
                                   DWORD length,
                                   DWORD mode,
                                   const char* password);

// The open resource zip, or null.
std::unique_ptr<ZipHandle>& CurrentResourceZip();

// Finds an item of the resource zip by name, ASCII letters compared without case. Either out
// argument may be null. Before any archive is open, the out arguments are left untouched.
DWORD FindZipItem(const std::wstring& name, int* index, ZipEntryInfo* info);

// Start-up's choice of the resource zip: the file resources_zip, when it exists and can be copied
// to copy_path, is opened through that copy; otherwise, or when the copy is no zip, the archive
// built into the executable. The result becomes CurrentResourceZip (null when neither opens).
void OpenResourceZipFrom(const std::wstring& resources_zip, const std::wstring& copy_path);

}  // namespace ui
