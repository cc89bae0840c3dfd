#pragma once

// The framework's process-wide resources. This holds what needs no window: the resource root, the
// open resource zip and reads of its items and of resource files, the UI language, and the colour
// and class tables the skins fill; fonts, windows and the start-up order join it with the window
// framework.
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

  // The UI language that picks language variants of images; "zh_CN" until start-up sets one.
  static const std::wstring& GetLanguage();
  static void SetLanguage(const std::wstring& language);

  // Named ARGB colours. A name never added is added now with 0, which paints nothing.
  static DWORD GetTextColor(const std::wstring& name);
  static void AddTextColor(const std::wstring& name, DWORD argb);
  static void RemoveAllTextColors();

  // Named attribute lists for controls' "class" words; empty for an unknown name.
  static std::wstring GetClassAttributes(const std::wstring& name);
  static void AddClass(const std::wstring& name, const std::wstring& attributes);
  static void RemoveAllClasses();
};

}  // namespace ui
