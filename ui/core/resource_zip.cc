/*
 * Opens zip archives and holds the current resource zip, in which FindZipItem looks up names.
 * OpenResourceZipFrom chooses that zip: an archive file is opened through a copy, and the one
 * embedded in the executable is the fallback.
 */
#include "ui/core/resource_zip.h"

#include <algorithm>

#include "base/code_page_conversion.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"
#include "platform/win32/resource_api.h"
#include "ui/core/global_manager.h"

namespace ui {

namespace {

// 259 bytes, as MAX_PATH is 260; FindZipItem cuts longer UTF-8 names to this.
constexpr size_t kMaxNameBytes = MAX_PATH - 1;

constexpr UINT kResourceZipId = 129;

std::unique_ptr<ZipHandle> OpenBuiltInResourceZip() {
  HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(kResourceZipId), L"RESOURCES");
  if (!resource) {
    return nullptr;
  }
  // Resource memory stays mapped as long as the module is loaded, so nothing here frees it.
  const void* bytes = LockResource(LoadResource(nullptr, resource));
  return OpenZip(bytes, SizeofResource(nullptr, resource), kZipFromMemory, "");
}

bool FileOpensForReading(const std::wstring& path) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  CloseHandle(file);
  return true;
}

}  // namespace

std::unique_ptr<ZipHandle> OpenZip(const void* source,
                                   DWORD length,
                                   DWORD mode,
                                   const char* password) {
  auto reader = std::make_unique<ZipReader>(password);
  if (reader->Open(source, length, mode) != kZipOk) {
    return nullptr;
  }
  auto handle = std::make_unique<ZipHandle>();
  handle->reader = std::move(reader);
  return handle;
}

// Returned by reference so that callers can replace the handle; assigning a new one destroys the
// former.
std::unique_ptr<ZipHandle>& CurrentResourceZip() {
  static std::unique_ptr<ZipHandle> current;
  return current;
}

DWORD FindZipItem(const std::wstring& name, int* index, ZipEntryInfo* info) {
  ZipHandle* handle = CurrentResourceZip().get();
  if (!handle) {
    return kZipBadArgument;
  }
  if (handle->kind != kZipHandleReader || !handle->reader) {
    return kZipNotReader;
  }
  std::string utf8 = tbase::UTF16ToUTF8(name);
  utf8.resize(std::min(utf8.size(), kMaxNameBytes));
  // Stays -1 unless Locate sets it, and is handed out even when the lookup fails.
  int found = -1;
  DWORD result = handle->reader->Locate(utf8, &found);
  if (index) {
    *index = found;
  }
  if (result != kZipOk) {
    if (info) {
      *info = ZipEntryInfo{};
      info->index = -1;
    }
    return result;
  }
  return info ? handle->reader->GetItem(found, info) : kZipOk;
}

void OpenResourceZipFrom(const std::wstring& resources_zip, const std::wstring& copy_path) {
  if (FileOpensForReading(resources_zip)) {
    // Closed before copying, since the current archive may have copy_path open and would then
    // block the overwrite; FALSE lets CopyFileW replace an old copy.
    GlobalManager::CloseZip();
    if (CopyFileW(resources_zip.c_str(), copy_path.c_str(), FALSE)) {
      CurrentResourceZip() = OpenZip(copy_path.c_str(), 0, kZipFromFileName, "");
      if (CurrentResourceZip()) {
        return;
      }
    }
  }
  // A delivered zip that is missing, cannot be copied or is no archive leaves the built-in one.
  GlobalManager::CloseZip();
  CurrentResourceZip() = OpenBuiltInResourceZip();
}

}  // namespace ui
