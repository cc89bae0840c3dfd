/*
 * Turns PNG icon resources into pictures of the size asked for and keeps them in a process-wide
 * table under numeric handles. LoadImageW finds the resource, decodes it, scales it and stores the
 * result; DestroyIcon and GetIconPixels then look the handle up. One lock guards the table, and
 * the helpers that touch the table rely on their caller holding it.
 */
#include "platform/win32/icon_api.h"

#include <png.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/win32/error_codes.h"
#include "platform/win32/resource_api.h"

namespace {

constexpr DWORD kErrorResourceTypeNotFound = 1813;  // ERROR_RESOURCE_TYPE_NOT_FOUND
constexpr DWORD kErrorResourceNameNotFound = 1814;  // ERROR_RESOURCE_NAME_NOT_FOUND
// Larger pictures are refused: no icon needs more, and a broken header must not allocate much.
constexpr png_uint_32 kMaxSide = 1024;
constexpr int kMaxAskedSide = 512;

// The argb vector holds width x height words, row by row without padding.
struct IconRecord {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
  bool shared = false;
};

struct IconTable {
  std::mutex lock;
  std::map<HICON, IconRecord> icons;
  // Keyed by resource id and the size as asked, so a request for 0 x 0 and one for the picture's
  // real size give two separate icons.
  std::map<std::tuple<UINT, int, int>, HICON> shared;
  // Handles are running numbers, not addresses. They are not reused, so a destroyed handle cannot
  // come to name a newer icon.
  uintptr_t next = 0x1000;
};

IconTable& Icons() {
  static IconTable table;
  return table;
}

// Straight ARGB words of a PNG image, or false for anything unreadable or too large.
bool DecodePng(const BYTE* data, DWORD size, IconRecord* picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size))
    return false;
  // Only the header has been read at this point, so an oversized picture is turned away before its
  // pixels are allocated.
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return false;
  }
  // B, G, R, A bytes are one 0xAARRGGBB word on this little-endian layout.
  image.format = PNG_FORMAT_BGRA;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->argb.assign(static_cast<size_t>(image.width) * image.height, 0);
  // A row stride of 0 means tightly packed rows, which matches the vector's layout.
  if (!png_image_finish_read(&image, nullptr, picture->argb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// The mean of a block of source pixels, weighted by alpha so that see-through pixels lend no
// colour to the edge.
uint32_t BlockMean(const IconRecord& source, int x0, int x1, int y0, int y1) {
  uint64_t alpha = 0, red = 0, green = 0, blue = 0, count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      uint32_t pixel = source.argb[static_cast<size_t>(y) * source.width + x];
      uint32_t a = pixel >> 24;
      alpha += a;
      red += ((pixel >> 16) & 0xFF) * a;
      green += ((pixel >> 8) & 0xFF) * a;
      blue += (pixel & 0xFF) * a;
      ++count;
    }
  }
  // A fully transparent block has no colour to average, and the division by alpha below needs a
  // sum above zero.
  if (alpha == 0)
    return 0;
  // Adding half the divisor rounds to nearest. One opaque red and one clear pixel give alpha (255
  // + 1) / 2 = 128 and red (65025 + 127) / 255 = 255, so 0x80FF0000: half as opaque, but still
  // pure red.
  auto mean_alpha = static_cast<uint32_t>((alpha + count / 2) / count);
  auto channel = [alpha](uint64_t sum) { return static_cast<uint32_t>((sum + alpha / 2) / alpha); };
  return (mean_alpha << 24) | (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

IconRecord Scaled(const IconRecord& source, int width, int height) {
  IconRecord scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.argb.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Each target row covers source rows y0 up to but not including y1. Shrinking 5 rows to 2
    // gives 0-1 and 2-4. Enlarging 2 rows to 4 would leave some ranges empty, so the max keeps at
    // least one row and each source row is used twice.
    int y0 = y * source.height / height;
    int y1 = std::max(y0 + 1, (y + 1) * source.height / height);
    for (int x = 0; x < width; ++x) {
      int x0 = x * source.width / width;
      int x1 = std::max(x0 + 1, (x + 1) * source.width / width);
      scaled.argb[static_cast<size_t>(y) * width + x] = BlockMean(source, x0, x1, y0, y1);
    }
  }
  return scaled;
}

// A width or height of 0 takes that side from the picture, each on its own: 0 x 32 asked of a 64 x
// 64 picture gives 64 x 32.
bool LoadIconPicture(UINT id, int width, int height, IconRecord* icon) {
  HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(id), L"ICON");
  if (!resource)
    return false;
  auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
  IconRecord picture;
  if (!bytes || !DecodePng(bytes, SizeofResource(nullptr, resource), &picture))
    return false;
  *icon = Scaled(picture, width > 0 ? width : picture.width, height > 0 ? height : picture.height);
  return true;
}

HICON Keep(IconTable& table, IconRecord icon) {
  auto handle = reinterpret_cast<HICON>(table.next++);
  table.icons.emplace(handle, std::move(icon));
  return handle;
}

}  // namespace

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if (type != IMAGE_ICON || instance || !name || !IS_INTRESOURCE(name)) {
    SetLastError(kErrorResourceTypeNotFound);
    return nullptr;
  }
  if (cx < 0 || cy < 0 || cx > kMaxAskedSide || cy > kMaxAskedSide) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
  bool shared = (flags & LR_SHARED) != 0;
  IconTable& table = Icons();
  // Held through lookup, decoding and insertion, so two threads asking for the same shared icon
  // cannot both load it.
  std::lock_guard<std::mutex> hold(table.lock);
  auto key = std::make_tuple(id, cx, cy);
  if (shared) {
    auto found = table.shared.find(key);
    if (found != table.shared.end())
      return found->second;
  }
  IconRecord icon;
  // A failed load stores nothing, so a later call tries again.
  if (!LoadIconPicture(id, cx, cy, &icon)) {
    SetLastError(kErrorResourceNameNotFound);
    return nullptr;
  }
  icon.shared = shared;
  HICON handle = Keep(table, std::move(icon));
  if (shared)
    table.shared.emplace(key, handle);
  return handle;
}

BOOL DestroyIcon(HICON icon) {
  IconTable& table = Icons();
  std::lock_guard<std::mutex> hold(table.lock);
  auto found = table.icons.find(icon);
  // A shared icon must stay, because the shared map goes on handing out its handle.
  if (found == table.icons.end() || found->second.shared) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  table.icons.erase(found);
  return TRUE;
}

// Copies the pixels under the lock, so the caller's copy outlives DestroyIcon. The outputs are
// left untouched when the icon is unknown.
bool GetIconPixels(HICON icon, int* width, int* height, std::vector<uint32_t>* argb) {
  IconTable& table = Icons();
  std::lock_guard<std::mutex> hold(table.lock);
  auto found = table.icons.find(icon);
  if (found == table.icons.end())
    return false;
  *width = found->second.width;
  *height = found->second.height;
  *argb = found->second.argb;
  return true;
}
