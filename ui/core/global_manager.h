#pragma once

// The framework's process-wide resources. This holds what needs no window: the resource root, the
// open resource zip and reads of its items and of resource files, the UI language, and the colour
// and class tables the skins fill; fonts, windows and the start-up order join it with the window
// framework.
// Lives on the UI thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/global_memory.h"
#include "platform/win32/windows_types.h"
#include "ui/core/font_record.h"

namespace ui {

class Box;
class Control;
class IRenderFactory;
class ImageInfo;
class Window;

// Makes a control for a skin element name the builder does not know; null when it does not either.
using CreateControlCallback = std::function<Control*(const std::wstring& name)>;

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

  // Asked before a window's own callback; empty unless set.
  static void SetCreateControlCallback(const CreateControlCallback& callback);
  static const CreateControlCallback& GetCreateControlCallback();

  // The one render factory; the framework's render library provides it.
  static IRenderFactory* GetRenderFactory();
  static void SetRenderFactory(std::unique_ptr<IRenderFactory> factory);

  // Global fonts by id. An empty id becomes the count of fonts so far; a second font of one id
  // leaves the first. The faces "system" and "button" stand for the UI font faces. Null on
  // failure.
  static HFONT AddFont(const std::wstring& id,
                       const std::wstring& face,
                       int size,
                       bool bold,
                       bool underline,
                       bool italic,
                       bool is_default);
  // An empty id means the default font.
  static FontRecord* GetFont(const std::wstring& id);
  // The default font id stays.
  static void RemoveAllFonts();

  // Start-up's probe: whether GDI+ finds each non-empty UI font face, for AddFont.
  static void ProbeUiFontFaces();
  // Fonts are made on a memory DC compatible with the screen, made on first need; teardown
  // deletes it after the fonts.
  static void DeleteMemoryDC();

  // Decoded images by path, shared while anyone holds them: from the resource zip when it is open
  // and holds the item, else from the disk. Empty when the image cannot be read.
  static std::shared_ptr<ImageInfo> GetImage(const std::wstring& path);
  // Only an image that is cached and alive; never loads.
  static std::shared_ptr<ImageInfo> GetCachedImage(const std::wstring& path);
  // The deleter of every cached image: drops the image's cache entry unless a newer image has
  // taken its key, then deletes it.
  static void OnImageInfoDestroy(ImageInfo* image);
  static void RemoveAllImages();

  // The framework windows that have a handle, in order of attachment.
  static const std::vector<Window*>& GetWindows();
  static void AddWindow(Window* window);
  static void RemoveWindow(Window* window);
  // Start-up, the global skin, skin reloads and the sub-skin boxes: these need the window
  // framework, which defines them.

  // Once, on the UI thread, after the resource zip is open: render factory, resource root
  // (resource_path + theme_path), callback, DPI, GDI+, fonts, "global.xml", language strings.
  static void Startup(const std::wstring& resource_path,
                      const CreateControlCallback& callback,
                      const std::wstring& theme_path,
                      const std::wstring& language);
  // The teardown, in this order: the zip, the render factory, the window list, the fonts, the
  // memory DC, GDI+.
  static void Shutdown();
  // Builds "global.xml" into a window that lives only for the call; failures leave the tables
  // as they are.
  static void LoadGlobalResource();
  // After a language change: fonts, colours, classes, images and language strings anew, then
  // every window repaints. An empty path keeps the resource root.
  static void ReloadSkin(const std::wstring& resource_path, const std::function<void()>& done);

  // Teardown empties the live window list.
  static void RemoveAllWindows();

  // A sub-skin's tree; a path's document is parsed once and built again on later calls.
  static Box* CreateBox(const std::wstring& path, CreateControlCallback callback);
  // Builds the skin's controls into the box, with the box's window.
  static void FillBox(Box* box, const std::wstring& path, CreateControlCallback callback);
  static void FillBoxWithCache(Box* box, const std::wstring& path, CreateControlCallback callback);
  static void RemoveAllBuilders();
};

}  // namespace ui
