/*
 * Shares decoded images between callers by keeping a map from a normalised path to a weak
 * reference. A request first turns the path into a key, then returns the live image under it, or
 * loads one from the resource zip and, failing that, from disk. The map owns nothing: when the
 * last holder lets go, OnImageInfoDestroy runs as the shared pointer's deleter, takes the entry
 * out and deletes the image.
 */
#include "ui/core/image_cache.h"

#include <map>
#include <memory>
#include <utility>

#include "base/file_path.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/win32/global_memory.h"
#include "ui/core/global_manager.h"
#include "ui/core/image_builder.h"
#include "ui/core/image_info.h"
#include "ui/core/resource_zip.h"

namespace ui {

namespace {

struct CacheEntry {
  std::weak_ptr<ImageInfo> image;
  // Which image the entry stands for, still known once the weak reference has expired.
  const ImageInfo* identity = nullptr;
};

using ImageCache = std::map<std::wstring, CacheEntry, ImageKeyLess>;

ImageCache& Cache() {
  // Never destroyed: an image released while the process exits still looks for its entry.
  static ImageCache* cache = new ImageCache;
  return *cache;
}

// While a resource zip is open the key takes the zip's form, so the same path can give another key
// once a zip is opened or closed.
std::wstring ImageKey(const std::wstring& path) {
  std::wstring key = tbase::NormalizeFilePath(path);
  if (!CurrentResourceZip())
    return key;
  return GlobalManager::GetZipFilePath(key);
}

std::shared_ptr<ImageInfo> FindLiveImage(const std::wstring& key) {
  ImageCache& cache = Cache();
  auto found = cache.find(key);
  if (found == cache.end())
    return nullptr;
  return found->second.image.lock();
}

std::unique_ptr<ImageInfo> LoadFromZip(const std::wstring& key) {
  if (!CurrentResourceZip())
    return nullptr;
  HGLOBAL block = GlobalManager::GetZipData(key);
  if (!block)
    return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> bitmap(
      Gdiplus::Bitmap::FromMemory(GlobalLock(block), GlobalSize(block)));
  GlobalUnlock(block);
  GlobalFree(block);
  return BuildImageInfo(std::move(bitmap), key);
}

std::unique_ptr<ImageInfo> LoadFromDisk(const std::wstring& file, const std::wstring& key) {
  std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromFile(file.c_str()));
  return BuildImageInfo(std::move(bitmap), key);
}

}  // namespace

bool ImageKeyLess::operator()(const std::wstring& left, const std::wstring& right) const {
  if (left.size() != right.size())
    return left.size() < right.size();
  // "a/b.png" and "a/c.png" have equal length and agree on their last four characters; they differ
  // at 'b' and 'c', so the first one sorts first.
  for (size_t at = left.size(); at > 0; --at) {
    if (left[at - 1] != right[at - 1])
      return left[at - 1] < right[at - 1];
  }
  return false;
}

std::shared_ptr<ImageInfo> GlobalManager::GetImage(const std::wstring& path) {
  std::wstring key = ImageKey(path);
  if (key.empty())
    return nullptr;
  if (std::shared_ptr<ImageInfo> cached = FindLiveImage(key))
    return cached;
  std::unique_ptr<ImageInfo> loaded = LoadFromZip(key);
  // The normalised path, not the zip form, names the file: the zip form drops a leading '/'.
  if (!loaded)
    loaded = LoadFromDisk(tbase::NormalizeFilePath(path), key);
  if (!loaded)
    return nullptr;
  // The custom deleter lets the entry leave the map together with its image. The cached flag is
  // set once the entry exists and tells the deleter to look for it.
  std::shared_ptr<ImageInfo> image(loaded.release(), &GlobalManager::OnImageInfoDestroy);
  Cache()[key] = {image, image.get()};
  image->cached = true;
  return image;
}

std::shared_ptr<ImageInfo> GlobalManager::GetCachedImage(const std::wstring& path) {
  std::wstring key = ImageKey(path);
  if (key.empty())
    return nullptr;
  return FindLiveImage(key);
}

void GlobalManager::OnImageInfoDestroy(ImageInfo* image) {
  if (!image)
    return;
  // The entry is looked up by image->path, so changing the path of a cached image would leave its
  // entry behind.
  if (image->cached && !image->path.empty()) {
    ImageCache& cache = Cache();
    auto found = cache.find(image->path);
    // A newer image under the same key keeps its entry.
    if (found != cache.end() && found->second.identity == image)
      cache.erase(found);
  }
  delete image;
}

// Images still held stay valid, but later requests load new ones.
void GlobalManager::RemoveAllImages() {
  Cache().clear();
}

}  // namespace ui
