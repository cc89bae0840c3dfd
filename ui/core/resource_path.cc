/*
 * Judges paths by their text alone, without touching the disk.
 */
#include "ui/core/resource_path.h"

namespace ui {

namespace {

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

}  // namespace

bool IsRelativePath(const std::wstring& path) {
  if (!path.empty() && IsSeparator(path[0])) {
    return false;
  }
  return !(path.size() >= 2 && path[1] == L':');
}

// The depth counts the folders entered so far: "a/../b" runs 1, 0, 1 and passes, while "a/../../b"
// reaches -1 at the second ".." and fails at once. Empty and "." segments leave it unchanged.
bool StaysInsideFolder(const std::wstring& relative_path) {
  int depth = 0;
  size_t start = 0;
  while (start <= relative_path.size()) {
    size_t end = start;
    while (end < relative_path.size() && !IsSeparator(relative_path[end])) {
      ++end;
    }
    std::wstring segment = relative_path.substr(start, end - start);
    if (segment == L"..") {
      if (--depth < 0) {
        return false;
      }
    } else if (!segment.empty() && segment != L".") {
      ++depth;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace ui
