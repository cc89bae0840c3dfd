// 32-bit DIB sections: premultiplied BGRA pixels shared with Cairo.

#include <cstdlib>

#include "platform/gdi/gdi_api.h"
#include "platform/gdi/gdi_objects.h"

using gdi::BitmapObject;

namespace {

bool IsSupportedHeader(const BITMAPINFOHEADER& header) {
  // Longer headers that begin with the same fields pass as well; what follows those fields is not
  // read.
  return header.biSize >= sizeof(BITMAPINFOHEADER) && header.biPlanes == 1 &&
         header.biBitCount == 32 && header.biCompression == BI_RGB;
}

bool IsAllowedSize(int64_t width, int64_t height) {
  // The product is formed in 64 bits, so two large extents cannot wrap round to a value under the
  // limit.
  return width > 0 && height > 0 && width * height <= BitmapObject::kMaxPixels;
}

}  // namespace

HBITMAP CreateDIBSection(HDC dc,
                         const BITMAPINFO* info,
                         UINT usage,
                         void** bits,
                         HANDLE section,
                         DWORD offset) {
  // Cleared before the checks, so a failed call leaves null and not the caller's old value.
  if (bits)
    *bits = nullptr;
  // The DC only matters for palette colours; a handle that is given must still be a DC.
  if ((dc && !gdi::Find<gdi::DeviceContext>(dc)) || !info || usage != DIB_RGB_COLORS || section ||
      offset != 0) {
    return nullptr;
  }
  const BITMAPINFOHEADER& header = info->bmiHeader;
  int64_t width = header.biWidth;
  // The sign only gives the row order: -480 means 480 rows, top row first. Widened before abs
  // because the lowest LONG has no positive 32-bit counterpart.
  int64_t height = std::abs(int64_t{header.biHeight});
  if (!IsSupportedHeader(header) || !IsAllowedSize(width, height))
    return nullptr;
  auto bitmap =
      BitmapObject::MakeDib(static_cast<int>(width), static_cast<int>(height), header.biHeight > 0);
  if (!bitmap)
    return nullptr;
  if (bits)
    *bits = bitmap->bits();
  return static_cast<HBITMAP>(gdi::ObjectTable::Instance().Add(std::move(bitmap)));
}
