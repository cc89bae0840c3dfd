// Device contexts: making and freeing them, selecting objects, the saved states, the window
// origin and the device's DPI.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "platform/gdi/gdi_api.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/window_dc.h"

using gdi::BitmapObject;
using gdi::DeviceContext;
using gdi::FontObject;
using gdi::ObjectTable;

namespace {

constexpr int kDefaultDpi = 96;
// Shared by all DCs and read anew on each query, so a change also shows in DCs that already exist.
std::atomic<int> screen_dpi{kDefaultDpi};

HDC AddDeviceContext(DeviceContext::Type type, HWND window) {
  auto context = std::make_shared<DeviceContext>(type, window);
  // SelectBitmap relies on this: it uses a memory DC's current bitmap without testing it for null.
  if (type == DeviceContext::Type::kMemory)
    context->bitmap = gdi::StockBitmap();
  context->state.font = gdi::StockGuiFont();
  return static_cast<HDC>(ObjectTable::Instance().Add(std::move(context)));
}

// Keeps two records in step: the DC holds the bitmap, and the bitmap points back to its DC, which
// is how a second DC is refused. Stock bitmaps get no back pointer, so several DCs can hold the
// same one at once.
HGDIOBJ SelectBitmap(DeviceContext& context, std::shared_ptr<BitmapObject> bitmap) {
  if (context.type != DeviceContext::Type::kMemory)
    return nullptr;
  // Has to come before the next test, which would refuse a bitmap that is already selected into
  // this very DC.
  if (bitmap == context.bitmap)
    return gdi::HandleOf<HGDIOBJ>(bitmap.get());
  if (!bitmap->is_stock() && bitmap->selected_into())
    return nullptr;
  if (context.bitmap->selected_into() == &context)
    context.bitmap->set_selected_into(nullptr);
  if (!bitmap->is_stock())
    bitmap->set_selected_into(&context);
  // After the swap the local variable holds the replaced bitmap, so the handle returned is the old
  // one. SelectFont works the same way.
  std::swap(context.bitmap, bitmap);
  return gdi::HandleOf<HGDIOBJ>(bitmap.get());
}

HGDIOBJ SelectFont(DeviceContext& context, std::shared_ptr<FontObject> font) {
  std::swap(context.state.font, font);
  return gdi::HandleOf<HGDIOBJ>(font.get());
}

// A monochrome row 17 pixels wide takes (17 + 15) / 16 * 2 = 4 bytes, one of 16 pixels takes 2.
// Rows of 32-bit pixels need no padding.
BITMAP DescribeBitmap(const BitmapObject& bitmap) {
  BITMAP description{};
  description.bmWidth = bitmap.width();
  description.bmHeight = bitmap.height();
  // Monochrome rows are padded to 16 bits.
  description.bmWidthBytes =
      bitmap.bits_per_pixel() == 1 ? (bitmap.width() + 15) / 16 * 2 : bitmap.width() * 4;
  description.bmPlanes = 1;
  description.bmBitsPixel = static_cast<WORD>(bitmap.bits_per_pixel());
  description.bmBits = bitmap.bits();
  return description;
}

// A bitmap wants the whole BITMAP; a font takes what fits of its LOGFONTW, as GDI does.
template <typename Description>
int CopyDescription(const Description& description, int size, LPVOID buffer, bool partial) {
  if (!buffer)
    return sizeof(Description);
  if (size <= 0 || (!partial && static_cast<size_t>(size) < sizeof(Description)))
    return 0;
  // A 20-byte buffer for a font receives the first 20 bytes and the answer is 20. For a bitmap the
  // test above has already turned away short buffers, so the count is the whole struct.
  size_t count = std::min(static_cast<size_t>(size), sizeof(Description));
  std::memcpy(buffer, &description, count);
  return static_cast<int>(count);
}

bool IsCoordinate(int64_t value) {
  return value >= -gdi::kCoordinateLimit && value <= gdi::kCoordinateLimit;
}

// Takes 64-bit values so that the sum from OffsetWindowOrgEx arrives without wrapping and is
// checked before it is narrowed to LONG. On failure neither the origin nor old_origin is written.
BOOL MoveWindowOrigin(HDC dc, int64_t x, int64_t y, POINT* old_origin) {
  auto context = gdi::Find<DeviceContext>(dc);
  if (!context || !IsCoordinate(x) || !IsCoordinate(y))
    return FALSE;
  if (old_origin)
    *old_origin = context->state.window_origin;
  context->state.window_origin = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
  return TRUE;
}

}  // namespace

HDC CreateCompatibleDC(HDC dc) {
  if (dc && !gdi::Find<DeviceContext>(dc))
    return nullptr;
  return AddDeviceContext(DeviceContext::Type::kMemory, nullptr);
}

BOOL DeleteDC(HDC dc) {
  auto context = gdi::Find<DeviceContext>(dc);
  // A DC from GetDC goes back with ReleaseDC.
  if (!context || context->type != DeviceContext::Type::kMemory)
    return FALSE;
  // Drops the local reference first, so that it does not keep the DC alive past its removal from
  // the table.
  context.reset();
  ObjectTable::Instance().Remove(dc);
  return TRUE;
}

HDC GetDC(HWND window) {
  if (window)
    return gdi::MakeWindowDc(window, nullptr);
  return AddDeviceContext(DeviceContext::Type::kDisplay, nullptr);
}

int ReleaseDC(HWND window, HDC dc) {
  auto context = gdi::Find<DeviceContext>(dc);
  // The window must be the one the DC records. A screen DC records null and is released with a
  // null window.
  if (!context || context->type != DeviceContext::Type::kDisplay || context->window != window)
    return 0;
  // Needs the context, so it runs before the reference and the table entry are given up.
  if (window)
    gdi::FinishWindowDc(*context);
  context.reset();
  ObjectTable::Instance().Remove(dc);
  return 1;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto context = gdi::Find<DeviceContext>(dc);
  if (!context)
    return nullptr;
  // The kind of object behind the handle picks the path; a region matches neither lookup and
  // answers null.
  if (auto bitmap = gdi::Find<BitmapObject>(object))
    return SelectBitmap(*context, std::move(bitmap));
  if (auto font = gdi::Find<FontObject>(object))
    return SelectFont(*context, std::move(font));
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  ObjectTable& table = ObjectTable::Instance();
  std::shared_ptr<gdi::GdiObject> found = table.Find(object);
  if (!object || !found || found->kind() == gdi::ObjectKind::kDeviceContext)
    return FALSE;
  if (found->is_stock())
    return TRUE;
  // The count below would otherwise include this function's own reference and refuse the deletion
  // of an unused object.
  found.reset();
  if (table.UsesBesidesTable(object) > 0)
    return FALSE;
  table.Remove(object);
  return TRUE;
}

int GetObjectW(HANDLE object, int buffer_size, LPVOID buffer) {
  if (auto bitmap = gdi::Find<BitmapObject>(object))
    return CopyDescription(DescribeBitmap(*bitmap), buffer_size, buffer, false);
  if (auto font = gdi::Find<FontObject>(object))
    return CopyDescription(font->logfont, buffer_size, buffer, true);
  return 0;
}

HGDIOBJ GetStockObject(int index) {
  if (index != DEFAULT_GUI_FONT)
    return nullptr;
  return gdi::HandleOf<HGDIOBJ>(gdi::StockGuiFont().get());
}

int SaveDC(HDC dc) {
  auto context = gdi::Find<DeviceContext>(dc);
  if (!context)
    return 0;
  // The copy holds its own reference to the font, so a font replaced in the DC after this still
  // counts as in use until the saved level is gone.
  context->saved_states.push_back(context->state);
  return static_cast<int>(context->saved_states.size());
}

BOOL RestoreDC(HDC dc, int saved_dc) {
  auto context = gdi::Find<DeviceContext>(dc);
  if (!context || saved_dc == 0)
    return FALSE;
  int64_t depth = static_cast<int64_t>(context->saved_states.size());
  // With three saved levels, -1 gives 3 + 1 - 1 = 3, the newest, and -3 gives 1, the oldest; -4
  // gives 0 and is refused.
  int64_t level = saved_dc < 0 ? depth + 1 + saved_dc : saved_dc;
  if (level < 1 || level > depth)
    return FALSE;
  // Restoring level 2 of 3 takes entry 1 and leaves one entry, so level 2 is used up and the newer
  // level 3 is discarded. The next SaveDC answers 2 again.
  context->state = std::move(context->saved_states[level - 1]);
  context->saved_states.resize(level - 1);
  return TRUE;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old_origin) {
  return MoveWindowOrigin(dc, x, y, old_origin);
}

BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old_origin) {
  auto context = gdi::Find<DeviceContext>(dc);
  if (!context)
    return FALSE;
  POINT origin = context->state.window_origin;
  return MoveWindowOrigin(dc, int64_t{origin.x} + dx, int64_t{origin.y} + dy, old_origin);
}

BOOL GetWindowOrgEx(HDC dc, POINT* origin) {
  auto context = gdi::Find<DeviceContext>(dc);
  if (!context || !origin)
    return FALSE;
  *origin = context->state.window_origin;
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  if (!gdi::Find<DeviceContext>(dc))
    return 0;
  if (index == LOGPIXELSX || index == LOGPIXELSY)
    return screen_dpi.load();
  return 0;
}

void SetScreenLogPixels(int dpi) {
  screen_dpi.store(dpi > 0 ? dpi : kDefaultDpi);
}

int SetStretchBltMode(HDC dc, int mode) {
  auto context = gdi::Find<DeviceContext>(dc);
  if (!context || mode < BLACKONWHITE || mode > HALFTONE)
    return 0;
  // Takes effect when StretchBlt changes the size; copies of equal size and AlphaBlend do not look
  // at it.
  return std::exchange(context->state.stretch_mode, mode);
}
