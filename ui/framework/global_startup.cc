// GlobalManager's start-up, teardown and skin reloads, which need the window framework: the
// global skin is built into a window, and a reload repaints the live windows.

#include <memory>

#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/common_controls_api.h"
#include "platform/gdiplus/gdiplus_startup.h"
#include "platform/win32/arithmetic_api.h"
#include "platform/win32/dynamic_function_api.h"
#include "platform/win32/file_api.h"
#include "platform/win32/monitor_api.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/global_manager.h"
#include "ui/core/language_table.h"
#include "ui/core/resource_zip.h"
#include "ui/core/windows_version.h"
#include "ui/framework/control.h"
#include "ui/framework/window.h"
#include "ui/framework/window_builder.h"
#include "ui/render/render_factory_gdiplus.h"

namespace ui {

namespace {

constexpr int kPerMonitorAware = 2;
constexpr int kEffectiveDpi = 0;
// 96 dots per inch is 100 percent on Windows, so it serves both as the divisor of the scale and as
// the fallback.
constexpr int kDefaultDpi = 96;

using SetProcessDpiAwarenessInternalProc = LONG (*)(int awareness);
using SetProcessDpiAwareProc = BOOL (*)();
using GetDpiForMonitorInternalProc = BOOL (*)(HMONITOR monitor, int type, UINT* x, UINT* y);

template <typename Proc>
Proc FindUser32Function(const char* name) {
  // Null when the running user32.dll has no function of that name, so callers must test the result
  // before calling it.
  return reinterpret_cast<Proc>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name));
}

ULONG_PTR& GdiplusToken() {
  static ULONG_PTR token = 0;
  return token;
}

bool MakeProcessDpiAware() {
  if (!IsWindowsVersionOrLater(0)) {
    return true;
  }
  static const auto set_awareness =
      FindUser32Function<SetProcessDpiAwarenessInternalProc>("SetProcessDpiAwarenessInternal");
  // The newer call reports success as 0. When it is absent or refuses, the older call below, which
  // returns nonzero on success, gets its turn.
  if (set_awareness && set_awareness(kPerMonitorAware) == 0) {
    return true;
  }
  static const auto set_aware = FindUser32Function<SetProcessDpiAwareProc>("SetProcessDPIAware");
  return set_aware && set_aware();
}

int ScreenDpi() {
  HMONITOR monitor = MonitorFromPoint({1, 1}, MONITOR_DEFAULTTONEAREST);
  if (!IsWindowsVersionOrLater(2)) {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
  }
  static const auto get_dpi =
      FindUser32Function<GetDpiForMonitorInternalProc>("GetDpiForMonitorInternal");
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (!get_dpi || !get_dpi(monitor, kEffectiveDpi, &dpi_x, &dpi_y)) {
    return kDefaultDpi;
  }
  return static_cast<int>(dpi_x);
}

// Awareness comes before the DPI is read, because Windows reports 96 to a process that is not
// aware. The scale is a percentage: 144 dots per inch gives 144 * 100 / 96 = 150. Without
// awareness the scale keeps its value.
void SetUpDpiScale() {
  DpiScale& dpi = DpiScale::GetInstance();
  if (!dpi.aware) {
    dpi.aware = MakeProcessDpiAware();
  }
  int screen_dpi = ScreenDpi();
  if (dpi.aware) {
    dpi.scale = MulDiv(screen_dpi, 100, kDefaultDpi);
  }
}

// From the zip when it is open, else from the file.
void LoadLanguageStrings(const std::wstring& zip_name, const std::wstring& file_name) {
  LanguageTable& table = LanguageTable::GetInstance();
  if (!CurrentResourceZip()) {
    table.LoadFromFile(file_name);
    return;
  }
  HGLOBAL block = GlobalManager::GetZipData(zip_name);
  // A missing language file leaves no strings of the language before.
  if (!block) {
    table.Clear();
    return;
  }
  table.LoadFromMemory(block);
  // The block is this function's to free, once the table has loaded from it.
  GlobalFree(block);
}

// Windows may come and go while their trees are visited.
std::vector<Window*> WindowsNow() {
  // Returning by value copies the list, so AddWindow or RemoveWindow during a loop cannot
  // invalidate its iterators.
  return GlobalManager::GetWindows();
}

}  // namespace

void GlobalManager::Startup(const std::wstring& resource_path,
                            const CreateControlCallback& callback,
                            const std::wstring& theme_path,
                            const std::wstring& language) {
  SetRenderFactory(std::make_unique<RenderFactory_GdiPlus>());
  SetResourcePath(resource_path + theme_path);
  SetCreateControlCallback(callback);
  // Set before the global skin is built, since lengths read from a skin are scaled as they are
  // parsed.
  SetUpDpiScale();
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&GdiplusToken(), &input, nullptr);
  // The memory DC the fonts are made on comes with the probe's first font.
  ProbeUiFontFaces();
  LoadGlobalResource();
  SetLanguage(language);
  // No separator is added, so resource_path has to end in one: "app\" and "en" give
  // app\lang\en.ini. The same string names the zip entry and the file.
  std::wstring language_file = resource_path + L"lang\\" + language + L".ini";
  LoadLanguageStrings(language_file, language_file);
  InitCommonControls();
}

// Fonts and the memory DC go while GDI+ still runs, because GDI+ objects must not outlive
// GdiplusShutdown.
void GlobalManager::Shutdown() {
  CloseZip();
  SetRenderFactory(nullptr);
  RemoveAllWindows();
  RemoveAllFonts();
  DeleteMemoryDC();
  Gdiplus::GdiplusShutdown(GdiplusToken());
  GdiplusToken() = 0;
}

void GlobalManager::RemoveAllWindows() {
  while (!GetWindows().empty()) {
    RemoveWindow(GetWindows().back());
  }
}

void GlobalManager::LoadGlobalResource() {
  // Only gives the builder something to build into; declared first, it outlives both the builder
  // and the delete below.
  Window window;
  WindowBuilder builder;
  // A global skin holds no controls; one that does gives them back, and nothing keeps them.
  delete builder.Create(L"global.xml", CreateControlCallback(), &window, nullptr, nullptr);
}

void GlobalManager::ReloadSkin(const std::wstring& resource_path,
                               const std::function<void()>& done) {
  RemoveAllFonts();
  RemoveAllTextColors();
  RemoveAllClasses();
  // Controls let go of their images before RemoveAllImages runs, since an Image holds a shared
  // reference that would keep the old picture alive.
  for (Window* window : WindowsNow()) {
    if (Control* root = window->GetRoot()) {
      root->ClearImageCache();
    }
  }
  RemoveAllImages();
  if (!resource_path.empty()) {
    SetResourcePath(resource_path);
  }
  LoadGlobalResource();
  const std::wstring& language = GetLanguage();
  LoadLanguageStrings(L"resources\\lang\\" + language + L".ini",
                      L".\\resources\\lang\\" + language + L".ini");
  // Runs before the repaint, so that changes it makes are drawn too; the window list is then taken
  // afresh, because the callback may have opened or closed some.
  if (done) {
    done();
  }
  for (Window* window : WindowsNow()) {
    if (Control* root = window->GetRoot()) {
      root->Invalidate();
    }
  }
}

}  // namespace ui
