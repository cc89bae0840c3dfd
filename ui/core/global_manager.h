#pragma once

// The framework's process-wide resources. This holds the part that reads resources: the resource
// root, the open resource zip and reads of its items and of resource files; fonts, colours,
// classes, windows and the start-up order join it with the window framework.
// Lives on the UI thread.

#include <string>

#include "platform/win32/global_memory.h"
#include "platform/win32/windows_types.h"

namespace ui {

class GlobalManager {
 public:
  // Appends '\' unless the path is empty or already ends in '\' or '/'.
  static void SetResourcePath(const std::wstring& path);
  static const std::wstring& GetResourcePath();

  // Releases CurrentResourceZip.
  static void CloseZip();

  // The whole uncompressed item at path's zip form, in a movable block the caller frees with
  // GlobalFree; null when the zip is closed or the item is missing or unreadable.
  static HGLOBAL GetZipData(const std::wstring& path);

  // A resource file's bytes: the zip item when the zip is open and holds it, else the file on
  // disk. A relative path is taken below the resource root and may not climb out of it.
  static bool ReadResourceFile(const std::wstring& path, std::string& output);

  // '\' to '/', doubled and leading '/' dropped, "./" dropped, "x/../" folded; empty when a "../"
  // would climb above the start.
  static std::wstring GetZipFilePath(const std::wstring& path);

  // The zip layer's result code of the last zip read or close.
  static DWORD GetLastZipResult();
};

}  // namespace ui
