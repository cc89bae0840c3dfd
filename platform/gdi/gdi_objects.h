#pragma once

// The objects behind GDI handles and the table of the live ones. A handle is the address of its
// object, used only as a key into the table until the table has vouched for it. The table owns
// one reference to each object; DCs own more to what they have selected or saved, so an object in
// use is one with more than the table's reference. UI thread only; the table's lock keeps the
// lookups sound and nothing more.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi_api.h"
#include "platform/gdi/region.h"

namespace gdi {

enum class ObjectKind { kDeviceContext, kBitmap, kRegion, kFont };

class GdiObject {
 public:
  explicit GdiObject(ObjectKind kind) : kind_(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  ObjectKind kind() const { return kind_; }
  bool is_stock() const { return is_stock_; }
  void MarkStock() { is_stock_ = true; }

 private:
  ObjectKind kind_;
  bool is_stock_ = false;
};

// A 32-bit DIB section (premultiplied BGRA rows of width * 4 bytes, which are also a Cairo image
// surface when Cairo takes the size), or the monochrome stock bitmap, which has no pixels.
class BitmapObject : public GdiObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kBitmap;
  static constexpr int64_t kMaxPixels = int64_t{64} << 20;

  static std::shared_ptr<BitmapObject> MakeMonochrome();
  // Null when the pixels cannot be had; the caller has checked the size.
  static std::shared_ptr<BitmapObject> MakeDib(int width, int height, bool bottom_up);
  ~BitmapObject() override;

  int width() const { return width_; }
  int height() const { return height_; }
  int bits_per_pixel() const { return bits_per_pixel_; }
  bool bottom_up() const { return bottom_up_; }
  bool has_pixels() const { return pixels_ != nullptr; }
  // The first byte of the buffer, as CreateDIBSection hands it out.
  uint8_t* bits() const { return pixels_; }
  cairo_surface_t* surface() const { return surface_; }
  // Row `y` counted from the top of the image, whichever way the rows are stored.
  uint8_t* Row(int64_t y) const;

  // Cairo may hold drawing back until flushed, and caches what it read until told otherwise.
  void PrepareDirectAccess() const;
  void FinishDirectWrite() const;

  // The DC a bitmap other than the stock one is selected into, or null.
  const void* selected_into() const { return selected_into_; }
  void set_selected_into(const void* dc) { selected_into_ = dc; }

 private:
  BitmapObject(int width, int height, int bits_per_pixel, bool bottom_up, uint8_t* pixels);
  void AttachSurface();

  int width_;
  int height_;
  int bits_per_pixel_;
  bool bottom_up_;
  uint8_t* pixels_;
  // Owns the pixels once made: they live as long as any reference to the surface.
  cairo_surface_t* surface_ = nullptr;
  const void* selected_into_ = nullptr;
};

class FontObject : public GdiObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kFont;
  explicit FontObject(const LOGFONTW& logfont) : GdiObject(kKind), logfont(logfont) {}
  const LOGFONTW logfont;
};

class RegionObject : public GdiObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kRegion;
  explicit RegionObject(Region region) : GdiObject(kKind), region(std::move(region)) {}
  const Region region;
};

// What SaveDC keeps.
struct DcState {
  POINT window_origin{0, 0};
  // Device coordinates; none means the whole surface.
  std::optional<Region> clip;
  std::shared_ptr<FontObject> font;
  int stretch_mode = BLACKONWHITE;
};

class DeviceContext : public GdiObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kDeviceContext;
  // Memory DCs hold a bitmap; display DCs (the screen, a window) have no pixels yet.
  enum class Type { kMemory, kDisplay };

  DeviceContext(Type type, HWND window) : GdiObject(kKind), type(type), window(window) {}
  ~DeviceContext() override;

  // The selected bitmap when it has 32-bit pixels, else null.
  BitmapObject* PixelBitmap() const;
  // What drawing may touch: the clip within the bitmap, in device coordinates.
  Region DrawableRegion() const;

  const Type type;
  const HWND window;
  // A window DC's bitmap is a copy of the window's pixels, written back as it is drawn on.
  std::shared_ptr<BitmapObject> bitmap;
  // Drawn on by other means than the blits (the GDI+ classes), not yet written back.
  bool unpublished_drawing = false;
  DcState state;
  std::vector<DcState> saved_states;
};

class ObjectTable {
 public:
  static ObjectTable& Instance();

  void* Add(std::shared_ptr<GdiObject> object);
  std::shared_ptr<GdiObject> Find(const void* handle) const;
  // References besides the table's; 0 for a handle that is not live.
  long UsesBesidesTable(const void* handle) const;
  void Remove(const void* handle);

 private:
  mutable std::mutex lock_;
  std::unordered_map<const void*, std::shared_ptr<GdiObject>> objects_;
};

// The live object of that kind behind a handle, or null.
template <typename T>
std::shared_ptr<T> Find(const void* handle) {
  if (!handle)
    return nullptr;
  std::shared_ptr<GdiObject> object = ObjectTable::Instance().Find(handle);
  if (!object || object->kind() != T::kKind)
    return nullptr;
  return std::static_pointer_cast<T>(object);
}

template <typename Handle>
Handle HandleOf(const GdiObject* object) {
  return reinterpret_cast<Handle>(const_cast<GdiObject*>(object));
}

std::shared_ptr<BitmapObject> StockBitmap();
std::shared_ptr<FontObject> StockGuiFont();

}  // namespace gdi
