/*
 * Reads resource bytes from the open zip or from disk. ReadResourceFile puts a relative path below
 * the resource root, tries GetZipData when a zip is open and turns to the disk when that yields no
 * block. GetZipData reduces the path to its zip form, looks the item up and unpacks it into a
 * global memory block. The root and the last zip result live in function-local statics that these
 * static methods share.
 */
#include "ui/core/global_manager.h"

#include <cstdio>

#include "base/file_path.h"
#include "base/string_util.h"
#include "platform/win32/file_api.h"
#include "ui/core/resource_path.h"
#include "ui/core/resource_zip.h"

namespace ui {

namespace {

std::wstring& ResourceRoot() {
  static std::wstring root;
  return root;
}

DWORD& LastZipResult() {
  static DWORD result = kZipOk;
  return result;
}

bool IsSlashStart(const std::wstring& path, size_t at) {
  return at == 0 || path[at - 1] == L'/';
}

// Start of the component that ends just before position at (which follows a '/').
size_t PreviousComponentStart(const std::wstring& path, size_t at) {
  if (at < 2) {
    return 0;
  }
  // Searching from at - 2 steps over the slash just before at. In "a/b/../c" with at 4, the slash
  // found is at 1, so the component starts at 2.
  size_t slash = path.rfind(L'/', at - 2);
  return slash == std::wstring::npos ? 0 : slash + 1;
}

bool ReadDiskFile(const std::wstring& path, std::string& output) {
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) {
    return false;
  }
  std::string bytes;
  char buffer[65536];
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
    bytes.append(buffer, count);
  }
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    return false;
  }
  // The output is replaced only after the whole file was read, so a failed read leaves the
  // caller's string as it was.
  output = std::move(bytes);
  return true;
}

}  // namespace

void GlobalManager::SetResourcePath(const std::wstring& path) {
  std::wstring& root = ResourceRoot();
  root = path;
  // The trailing separator lets ReadResourceFile join root and path by simple concatenation.
  if (!root.empty() && root.back() != L'\\' && root.back() != L'/') {
    root += L'\\';
  }
}

const std::wstring& GlobalManager::GetResourcePath() {
  return ResourceRoot();
}

void GlobalManager::CloseZip() {
  std::unique_ptr<ZipHandle>& current = CurrentResourceZip();
  if (!current) {
    return;
  }
  // Read before the reset, which destroys the handle.
  bool was_reader = current->kind == kZipHandleReader;
  current.reset();
  LastZipResult() = was_reader ? kZipOk : kZipNotReader;
}

std::wstring GlobalManager::GetZipFilePath(const std::wstring& path) {
  std::wstring zip_path = path;
  for (wchar_t& c : zip_path) {
    if (c == L'\\') {
      c = L'/';
    }
  }
  tbase::StringReplaceAll(std::wstring(L"//"), std::wstring(L"/"), zip_path);
  size_t at = 0;
  while (at < zip_path.size()) {
    if (!IsSlashStart(zip_path, at)) {
      ++at;
      continue;
    }
    // A slash at the start of a component means a leading slash or an empty component. After each
    // erase, at is not advanced, because the text that moved up has to be examined too.
    if (zip_path[at] == L'/') {
      zip_path.erase(at, 1);
    } else if (zip_path.compare(at, 2, L"./") == 0) {
      zip_path.erase(at, 2);
    } else if (zip_path.compare(at, 3, L"../") == 0) {
      if (at == 0) {
        return std::wstring();
      }
      size_t start = PreviousComponentStart(zip_path, at);
      // Removes the previous component together with the "../". For "a/b/../c", at is 4 and start
      // is 2, so 5 characters go and "a/c" remains, with the scan resuming at 2.
      zip_path.erase(start, at + 3 - start);
      at = start;
    } else {
      ++at;
    }
  }
  return zip_path;
}

HGLOBAL GlobalManager::GetZipData(const std::wstring& path) {
  std::wstring zip_path = GetZipFilePath(path);
  ZipHandle* handle = CurrentResourceZip().get();
  if (!handle) {
    LastZipResult() = kZipBadArgument;
    return nullptr;
  }
  if (handle->kind != kZipHandleReader) {
    LastZipResult() = kZipNotReader;
    return nullptr;
  }
  if (zip_path.empty()) {
    return nullptr;
  }
  int index = -1;
  ZipEntryInfo info{};
  DWORD result = FindZipItem(zip_path, &index, &info);
  LastZipResult() = result;
  if (result != kZipOk || index < 0) {
    return nullptr;
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, info.uncompressed_size);
  if (!block) {
    return nullptr;
  }
  result = handle->reader->Unzip(index, GlobalLock(block), info.uncompressed_size);
  GlobalUnlock(block);
  LastZipResult() = result;
  // A block that was not fully unpacked is freed here, so the caller owns a block only on success.
  if (result != kZipOk) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

bool GlobalManager::ReadResourceFile(const std::wstring& path, std::string& output) {
  std::wstring full_path = path;
  if (IsRelativePath(path)) {
    // Tested before the root is put in front, so the path is judged on its own parts; a refused
    // path is not looked for in the zip or on disk.
    if (!StaysInsideFolder(path)) {
      return false;
    }
    full_path = GetResourcePath() + path;
  }
  full_path = tbase::NormalizeFilePath(full_path);
  if (CurrentResourceZip()) {
    HGLOBAL block = GetZipData(full_path);
    if (block) {
      const char* bytes = static_cast<const char*>(GlobalLock(block));
      output.assign(bytes, GlobalSize(block));
      GlobalUnlock(block);
      GlobalFree(block);
      return true;
    }
  }
  return ReadDiskFile(full_path, output);
}

DWORD GlobalManager::GetLastZipResult() {
  return LastZipResult();
}

}  // namespace ui
