/*
 * Keeps a process-wide list of byte blobs keyed by integer id and type text, and answers lookups
 * with pointers to its entries. Only the data pointer is stored, so loading a resource hands back
 * the registered bytes themselves. One mutex covers adding, clearing and searching; reading
 * through a found handle takes no lock.
 */
#include "platform/win32/resource_api.h"

#include <cwchar>
#include <list>
#include <mutex>
#include <string>

#include "platform/win32/error_codes.h"
#include "platform/win32/resource_table.h"

struct ResourceEntry {
  UINT id;
  std::wstring type;
  const BYTE* data;
  DWORD size;
};

namespace {

std::mutex table_lock;

// A list, so that handles to entries stay valid while others are added.
std::list<ResourceEntry>& Table() {
  // Built on first use, so blobs can register from static initialisers in any order before main.
  static std::list<ResourceEntry> table;
  return table;
}

bool TypeMatches(const ResourceEntry& entry, LPCWSTR type) {
  // An integer type is a small number held in a pointer; comparing it as text would dereference
  // it.
  if (IS_INTRESOURCE(type))
    return false;
  return entry.type == type;
}

}  // namespace

void RegisterResourceBlob(UINT id, LPCWSTR type, const BYTE* data, DWORD size) {
  std::lock_guard<std::mutex> guard(table_lock);
  for (ResourceEntry& entry : Table()) {
    if (entry.id == id && entry.type == type) {
      entry.data = data;
      entry.size = size;
      return;
    }
  }
  Table().push_back({id, type, data, size});
}

void ClearResourceBlobsForTesting() {
  std::lock_guard<std::mutex> guard(table_lock);
  // Destroys the entries, so handles found earlier must not be used afterwards.
  Table().clear();
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  if (module || !name || !type || !IS_INTRESOURCE(name)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
  std::lock_guard<std::mutex> guard(table_lock);
  for (const ResourceEntry& entry : Table()) {
    if (entry.id == id && TypeMatches(entry, type))
      return &entry;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource)
    return nullptr;
  return const_cast<BYTE*>(resource->data);
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? resource->size : 0;
}

LPVOID LockResource(HGLOBAL loaded) {
  return loaded;
}
