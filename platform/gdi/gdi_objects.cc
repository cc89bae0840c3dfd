/*
 * Keeps the live GDI objects in one process-wide table keyed by their addresses, and makes the
 * bitmaps that DCs draw on. A pixel buffer is handed to a Cairo surface when Cairo accepts it;
 * otherwise the bitmap keeps and frees it itself. Code that touches pixels directly calls
 * PrepareDirectAccess first and FinishDirectWrite after writing, so that Cairo and the buffer
 * agree. The stock bitmap and font are made on first use and live in the same table.
 */
#include "platform/gdi/gdi_objects.h"

#include <cstdlib>
#include <cwchar>

namespace gdi {

namespace {

// Cairo identifies user data by the address of its key, so the content of this object does not
// matter.
const cairo_user_data_key_t kPixelsKey{};

}  // namespace

std::shared_ptr<BitmapObject> BitmapObject::MakeMonochrome() {
  return std::shared_ptr<BitmapObject>(new BitmapObject(1, 1, 1, false, nullptr));
}

std::shared_ptr<BitmapObject> BitmapObject::MakeDib(int width, int height, bool bottom_up) {
  // Widening before the multiplication keeps width * height out of int range trouble. The zeroed
  // buffer makes a new bitmap transparent black.
  auto* pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(width) * height, 4));
  if (!pixels)
    return nullptr;
  std::shared_ptr<BitmapObject> bitmap(new BitmapObject(width, height, 32, bottom_up, pixels));
  bitmap->AttachSurface();
  return bitmap;
}

BitmapObject::BitmapObject(int width,
                           int height,
                           int bits_per_pixel,
                           bool bottom_up,
                           uint8_t* pixels)
    : GdiObject(kKind),
      width_(width),
      height_(height),
      bits_per_pixel_(bits_per_pixel),
      bottom_up_(bottom_up),
      pixels_(pixels) {}

BitmapObject::~BitmapObject() {
  // With a surface, Cairo frees the pixels when the last reference to it goes, which may be later
  // than this; freeing them here too would be a double free.
  if (surface_)
    cairo_surface_destroy(surface_);
  else
    std::free(pixels_);
}

// Cairo refuses sides above 32767; such a bitmap is still blitted, only not drawn on with Cairo.
void BitmapObject::AttachSurface() {
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels_, CAIRO_FORMAT_ARGB32,
                                                                 width_, height_, width_ * 4);
  // If attaching the user data fails, std::free was not registered, so destroying the surface
  // leaves the pixels alone and surface_ stays null for the destructor to free them.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &kPixelsKey, pixels_, std::free) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  surface_ = surface;
}

uint8_t* BitmapObject::Row(int64_t y) const {
  // In a bottom-up bitmap of height 10, y = 0 maps to stored row 9, the last in the buffer. The
  // caller keeps y within 0 to height - 1.
  int64_t stored_row = bottom_up_ ? height_ - 1 - y : y;
  return pixels_ + stored_row * width_ * 4;
}

void BitmapObject::PrepareDirectAccess() const {
  if (surface_)
    cairo_surface_flush(surface_);
}

void BitmapObject::FinishDirectWrite() const {
  if (surface_)
    cairo_surface_mark_dirty(surface_);
}

DeviceContext::~DeviceContext() {
  // The mark is cleared only if it names this DC; the stock bitmap does not carry one.
  if (bitmap && bitmap->selected_into() == this)
    bitmap->set_selected_into(nullptr);
}

BitmapObject* DeviceContext::PixelBitmap() const {
  if (!bitmap || !bitmap->has_pixels())
    return nullptr;
  return bitmap.get();
}

Region DeviceContext::DrawableRegion() const {
  BitmapObject* pixels = PixelBitmap();
  if (!pixels)
    return Region();
  // A clip may reach past the bitmap: 80..200 across on a bitmap 100 wide leaves 80..100.
  Region surface = Region::FromRect(0, 0, pixels->width(), pixels->height());
  return state.clip ? state.clip->Intersect(surface) : surface;
}

ObjectTable& ObjectTable::Instance() {
  // Never destroyed, so that objects outlive every other static.
  static ObjectTable* table = new ObjectTable;
  return *table;
}

void* ObjectTable::Add(std::shared_ptr<GdiObject> object) {
  // Read before the move below empties the pointer.
  void* handle = object.get();
  std::lock_guard<std::mutex> guard(lock_);
  objects_[handle] = std::move(object);
  return handle;
}

std::shared_ptr<GdiObject> ObjectTable::Find(const void* handle) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto found = objects_.find(handle);
  return found == objects_.end() ? nullptr : found->second;
}

long ObjectTable::UsesBesidesTable(const void* handle) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto found = objects_.find(handle);
  // An object held by one DC has a count of 2 and gives 1. A caller still holding the result of
  // Find is counted as well.
  return found == objects_.end() ? 0 : found->second.use_count() - 1;
}

void ObjectTable::Remove(const void* handle) {
  // Locals are destroyed in reverse order, so declaring this before the guard makes it outlive the
  // lock.
  std::shared_ptr<GdiObject> removed;
  std::lock_guard<std::mutex> guard(lock_);
  auto found = objects_.find(handle);
  if (found == objects_.end())
    return;
  // Freed after the lock is let go: a DC's destructor lets go of what it had selected.
  removed = std::move(found->second);
  objects_.erase(found);
}

std::shared_ptr<BitmapObject> StockBitmap() {
  // The extra reference is never released, so the stock bitmap always shows a use besides the
  // table's.
  static std::shared_ptr<BitmapObject>* stock = [] {
    auto bitmap = BitmapObject::MakeMonochrome();
    bitmap->MarkStock();
    ObjectTable::Instance().Add(bitmap);
    return new std::shared_ptr<BitmapObject>(bitmap);
  }();
  return *stock;
}

std::shared_ptr<FontObject> StockGuiFont() {
  static std::shared_ptr<FontObject>* stock = [] {
    LOGFONTW logfont{};
    // A negative height asks for the height of the characters rather than of the cell.
    logfont.lfHeight = -12;
    logfont.lfWeight = FW_NORMAL;
    logfont.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(logfont.lfFaceName, L"Sans", LF_FACESIZE - 1);
    auto font = std::make_shared<FontObject>(logfont);
    font->MarkStock();
    ObjectTable::Instance().Add(font);
    return new std::shared_ptr<FontObject>(font);
  }();
  return *stock;
}

}  // namespace gdi
