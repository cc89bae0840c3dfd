/*
 * Reads a language file or memory block into lines, parses them into strings_, and answers lookups
 * from there with overrides_ on top. Input is split and converted before lock_ is taken; writers
 * then hold it exclusively and lookups share it. Methods ending in Locked expect the caller to
 * hold the lock, since one thread must not take it twice. A load empties both maps, so overrides
 * have to be set again after it.
 */
#include "ui/core/language_table.h"

#include <cstdio>
#include <mutex>

#include "base/code_page_conversion.h"
#include "base/string_util.h"
#include "platform/win32/file_api.h"

namespace ui {

namespace {

// NUL, tab, CR and LF count as blank; codes 30 and 31 do not.
bool IsBlank(wchar_t c) {
  return c == L' ' || (c >= 0 && c <= 29);
}

std::wstring Trimmed(const std::wstring& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) {
    ++begin;
  }
  while (end > begin && IsBlank(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

void KeepLine(const std::string& piece, std::vector<std::wstring>& lines) {
  std::wstring line;
  tbase::MBCSToUnicode(piece, line);
  line = Trimmed(line);
  if (!line.empty()) {
    lines.push_back(std::move(line));
  }
}

// A file read in text mode: CR LF becomes LF, and a line comes in pieces of at most
// kMaxLineBytes bytes, each ending at its LF when it has one.
bool ReadFilePieces(const std::wstring& path, std::vector<std::wstring>& lines) {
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
  std::fclose(file);
  tbase::StringReplaceAll(std::string("\r\n"), std::string("\n"), bytes);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t newline = bytes.find('\n', start);
    size_t end = newline == std::string::npos ? bytes.size() : newline + 1;
    // A line of 5000 bytes including its LF comes out as pieces of 4095 and 905 bytes.
    end = std::min(end, start + LanguageTable::kMaxLineBytes);
    KeepLine(bytes.substr(start, end - start), lines);
    start = end;
  }
  return true;
}

void ExpandLineBreaks(std::wstring& text) {
  tbase::StringReplaceAll(std::wstring(L"\\r"), std::wstring(L"\r"), text);
  tbase::StringReplaceAll(std::wstring(L"\\n"), std::wstring(L"\n"), text);
}

}  // namespace

LanguageTable& LanguageTable::GetInstance() {
  static LanguageTable table;
  return table;
}

bool LanguageTable::LoadFromFile(const std::wstring& path) {
  std::vector<std::wstring> lines;
  bool opened = ReadFilePieces(path, lines);
  std::unique_lock guard(lock_);
  // Emptied even when the file did not open, so a failed load leaves no text of the former
  // language.
  strings_.clear();
  overrides_.clear();
  if (!opened) {
    return false;
  }
  ParseLinesLocked(lines);
  return true;
}

bool LanguageTable::LoadFromMemory(HGLOBAL block) {
  std::vector<std::wstring> lines;
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  size_t size = bytes ? GlobalSize(block) : 0;
  size_t start = 0;
  // Runs one step past the last byte so that a final line without a newline is kept: "a=1\nb=2"
  // has 7 bytes and gives "a=1" at i = 3 and "b=2" at i = 7. The size test comes first, so
  // bytes[7] is not read. A CR before the LF is trimmed off in KeepLine.
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || bytes[i] == '\n' || bytes[i] == '\0') {
      KeepLine(std::string(bytes + start, i - start), lines);
      start = i + 1;
    }
  }
  GlobalUnlock(block);
  std::unique_lock guard(lock_);
  strings_.clear();
  overrides_.clear();
  ParseLinesLocked(lines);
  return true;
}

bool LanguageTable::ParseLines(const std::vector<std::wstring>& lines) {
  std::unique_lock guard(lock_);
  return ParseLinesLocked(lines);
}

// "id = text": runs of '=' separate; a text holding '=' or an id holding ';' is no entry.
bool LanguageTable::ParseLinesLocked(const std::vector<std::wstring>& lines) {
  if (lines.empty()) {
    return false;
  }
  for (const std::wstring& line : lines) {
    // "STRING_OK = Yes" gives the pieces "STRING_OK " and " Yes", hence the trimming below; a
    // repeated id keeps its last text.
    std::list<std::wstring> pieces = tbase::StringTokenize(line, L"=");
    if (pieces.size() != 2) {
      continue;
    }
    std::wstring id = Trimmed(pieces.front());
    if (id.empty() || id.find(L';') != std::wstring::npos) {
      continue;
    }
    strings_[id] = Trimmed(pieces.back());
  }
  return true;
}

void LanguageTable::Clear() {
  std::unique_lock guard(lock_);
  strings_.clear();
  overrides_.clear();
}

void LanguageTable::SetOverride(const std::wstring& id, const std::wstring& text) {
  std::unique_lock guard(lock_);
  overrides_[id] = text;
}

std::wstring LanguageTable::FindLocked(const std::wstring& id) const {
  if (id.empty()) {
    return std::wstring();
  }
  // An override counts only for an id the file has; for any other id the result is empty even when
  // an override was set.
  auto found = strings_.find(id);
  if (found == strings_.end()) {
    return std::wstring();
  }
  auto overridden = overrides_.find(id);
  return overridden != overrides_.end() ? overridden->second : found->second;
}

std::wstring LanguageTable::GetString(const std::wstring& id) {
  std::wstring text;
  {
    std::shared_lock guard(lock_);
    text = FindLocked(id);
  }
  ExpandLineBreaks(text);
  return text;
}

std::string LanguageTable::GetStringUtf8(const std::string& id) {
  std::wstring text;
  {
    std::shared_lock guard(lock_);
    text = FindLocked(tbase::UTF8ToUTF16(id));
  }
  std::string utf8 = tbase::UTF16ToUTF8(text);
  // Both characters of an escape are ASCII, which never occurs inside a multi-byte UTF-8 sequence,
  // so replacing bytes cannot split a character.
  tbase::StringReplaceAll(std::string("\\r"), std::string("\r"), utf8);
  tbase::StringReplaceAll(std::string("\\n"), std::string("\n"), utf8);
  return utf8;
}

}  // namespace ui
