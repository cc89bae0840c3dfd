#pragma once

// Reads items of one zip archive (the resource zip) through minizip's unzip core.
// Lives on the UI thread; not to be shared across threads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/windows_types.h"

namespace ui {

// Result codes of the zip layer; 0 is success.
constexpr DWORD kZipOk = 0x0;
constexpr DWORD kZipCannotOpen = 0x200;
constexpr DWORD kZipNotFound = 0x500;
constexpr DWORD kZipMore = 0x600;
constexpr DWORD kZipCorrupt = 0x700;
constexpr DWORD kZipReadExtra = 0x800;
constexpr DWORD kZipPassword = 0x1000;
constexpr DWORD kZipBadArgument = 0x10000;
constexpr DWORD kZipNotReader = 0x80000;
constexpr DWORD kZipAlreadyOpen = 0x1000000;
constexpr DWORD kZipSeek = 0x2000000;
constexpr DWORD kZipInflate = 0x5000000;

// Sources of ZipReader::Open.
constexpr DWORD kZipFromHandle = 1;
constexpr DWORD kZipFromFileName = 2;
constexpr DWORD kZipFromMemory = 3;

struct ZipEntryInfo {
  int32_t index;
  wchar_t name[MAX_PATH];
  DWORD attributes;
  FILETIME last_access_time;
  FILETIME creation_time;
  FILETIME last_write_time;
  DWORD compressed_size;
  DWORD uncompressed_size;
};

class ZipSource;

class ZipReader {
 public:
  // A null or empty password means none.
  explicit ZipReader(const char* password);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // source: a HANDLE (mode 1), a wide file name (mode 2) or a memory block of length bytes that
  // must outlive the reader (mode 3).
  DWORD Open(const void* source, DWORD length, DWORD mode);
  // Index -1 asks for the number of items (in info->index).
  DWORD GetItem(int index, ZipEntryInfo* info);
  // Continues the same item after kZipMore.
  DWORD Unzip(int index, void* buffer, DWORD size);
  // Compares with ASCII letters folded; sets index to the item's position or -1.
  DWORD Locate(const std::string& name, int* index);
  // Closes the open item, the archive and a file that Open opened.
  void Close();

  int item_count() const { return static_cast<int>(items_.size()); }

 private:
  struct ItemPosition {
    uint64_t directory_offset;
    uint64_t file_number;
    std::string raw_name;
    bool name_too_long;
  };

  bool ReadDirectory();
  bool MoveTo(int index);
  void CloseItem();
  DWORD DescribeCurrent(int index, ZipEntryInfo* info);
  DWORD ReadLocalExtraField(std::vector<unsigned char>& extra);

  void* unzip_ = nullptr;
  int open_item_ = -1;
  ZipEntryInfo cache_{};
  int cache_index_ = -1;
  std::optional<std::string> password_;
  std::unique_ptr<ZipSource> source_;
  std::vector<ItemPosition> items_;
  bool open_item_encrypted_ = false;
};

// Cleans an item name as the reader describes it: drive prefix, leading separators and everything
// up to a parent step after a folder are dropped, repeatedly.
std::wstring CleanZipItemName(std::wstring name);

}  // namespace ui
