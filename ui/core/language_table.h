#pragma once

// The texts of one language file, looked up by "STRING_" id, and the override texts that the
// regional configuration supplies. Loaded and overridden on the UI thread; looked up from any
// thread under a reader-writer lock.

#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

#include "platform/win32/global_memory.h"

namespace ui {

class LanguageTable {
 public:
  // Pieces of a file longer than this are read as lines of their own.
  static constexpr size_t kMaxLineBytes = 4095;

  static LanguageTable& GetInstance();

  // Clears both maps first; false only when the file cannot be opened.
  bool LoadFromFile(const std::wstring& path);
  // Clears both maps first; the block stays the caller's.
  bool LoadFromMemory(HGLOBAL block);

  std::wstring GetString(const std::wstring& id);
  std::string GetStringUtf8(const std::string& id);

  // Turns trimmed, non-empty lines into entries; false when there are none.
  bool ParseLines(const std::vector<std::wstring>& lines);
  void Clear();
  // A later text for the same id replaces the earlier one.
  void SetOverride(const std::wstring& id, const std::wstring& text);

 private:
  LanguageTable() = default;

  bool ParseLinesLocked(const std::vector<std::wstring>& lines);
  std::wstring FindLocked(const std::wstring& id) const;

  std::shared_mutex lock_;
  std::map<std::wstring, std::wstring> strings_;
  std::map<std::wstring, std::wstring> overrides_;
};

}  // namespace ui
