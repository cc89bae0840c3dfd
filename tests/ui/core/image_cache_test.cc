/*
 * Checks that images are shared by path while somebody holds them and are decoded again once
 * nobody does. GetImage looks in the cache, then in the open zip, then on disk, while
 * GetCachedImage only looks in the cache. Test images differ in width, which tells which file or
 * item was decoded. The cache and the zip are static state, so the fixture empties both after each
 * test.
 */
#include "ui/core/image_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/platform/gdiplus/image_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/core/zip_fixture.h"
#include "ui/core/global_manager.h"
#include "ui/core/image_info.h"
#include "ui/core/resource_zip.h"

namespace {

using ui::GlobalManager;
using ui::ImageInfo;

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

// An opaque PNG one pixel high: its width tells the files apart.
std::string PngOfWidth(uint32_t width) {
  image_fixtures::PngSpec spec;
  spec.width = width;
  spec.rows = image_fixtures::Bytes(width * 4, 0xFF);
  image_fixtures::Bytes bytes = image_fixtures::EncodePng(spec);
  return std::string(bytes.begin(), bytes.end());
}

// As NormalizeFilePath spells a path of the test folder.
std::wstring BackSlashed(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/')
      c = L'\\';
  }
  return path;
}

class ImageCacheTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Images still cached would otherwise be found by a later test that uses the same path.
    GlobalManager::RemoveAllImages();
    GlobalManager::CloseZip();
  }

  // The file's path as a control would pass it.
  std::wstring Write(const std::string& name, const std::string& bytes) {
    dir_.WriteFile(name, bytes);
    return Wide(dir_.Join(name));
  }

  // Zip items named as the test folder's files are, where the cache looks for them.
  void OpenZipOf(std::vector<ZipFixtureItem> items) {
    // The cache asks the zip for the whole path without its leading slash, so each item gets the
    // test folder in front in that form.
    for (ZipFixtureItem& item : items)
      item.name = dir_.path().substr(1) + "/" + item.name;
    std::string path = dir_.Join("res.zip");
    ASSERT_TRUE(WriteZipFixture(path, items));
    std::wstring wide = Wide(path);
    ui::CurrentResourceZip() = ui::OpenZip(wide.c_str(), 0, ui::kZipFromFileName, "");
    ASSERT_TRUE(ui::CurrentResourceZip());
  }

  TempDir dir_;
};

TEST_F(ImageCacheTest, OnePathSharesOneImage) {
  std::wstring path = Write("skin/bk.png", PngOfWidth(1));

  std::shared_ptr<ImageInfo> first = GlobalManager::GetImage(path);
  ASSERT_NE(first, nullptr);
  // The mixed and doubled separators normalise to the same key, so the same object comes back and
  // not a second decode.
  EXPECT_EQ(GlobalManager::GetImage(Wide(dir_.path() + "\\skin//bk.png")), first);
  EXPECT_EQ(GlobalManager::GetCachedImage(path), first);
  EXPECT_TRUE(first->cached);
  EXPECT_EQ(first->path, BackSlashed(path)) << "the key is the normalised path";
}

TEST_F(ImageCacheTest, ImagesNobodyHoldsLeaveTheCacheAndAreDecodedAgain) {
  std::wstring path = Write("bk.png", PngOfWidth(1));
  std::shared_ptr<ImageInfo> first = GlobalManager::GetImage(path);
  std::shared_ptr<ImageInfo> second = GlobalManager::GetImage(path);
  ASSERT_NE(first, nullptr);
  // The file changes on disk while the image is held. The old width of 1 still comes back, so the
  // file was not read again.
  Write("bk.png", PngOfWidth(3));
  EXPECT_EQ(GlobalManager::GetImage(path)->width, 1) << "decoded once while held";

  first.reset();
  EXPECT_EQ(GlobalManager::GetCachedImage(path), second);
  // The last holder lets go here. The cache itself keeps no image alive, so the next lookup finds
  // nothing and GetImage decodes the new file of width 3.
  second.reset();
  EXPECT_EQ(GlobalManager::GetCachedImage(path), nullptr);
  std::shared_ptr<ImageInfo> again = GlobalManager::GetImage(path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->width, 3);
}

TEST_F(ImageCacheTest, TheZipsItemWinsAndTheDiskServesWhatTheZipLacks) {
  Write("both.png", PngOfWidth(1));
  Write("disk_only.png", PngOfWidth(2));
  Write("broken_in_zip.png", PngOfWidth(4));
  OpenZipOf({{"both.png", PngOfWidth(3)},
             {"zip_only.png", PngOfWidth(5)},
             {"broken_in_zip.png", "not an image"}});

  struct Case {
    const char* name;
    int width;
  } cases[] = {
      {"both.png", 3},
      {"disk_only.png", 2},
      {"broken_in_zip.png", 4},
      {"zip_only.png", 5},
  };
  for (const Case& c : cases) {
    std::shared_ptr<ImageInfo> image = GlobalManager::GetImage(Wide(dir_.Join(c.name)));
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->width, c.width) << c.name;
    // While a zip is open the key has the zip form, even for images that came from disk.
    EXPECT_EQ(image->path, Wide(dir_.path().substr(1) + "/" + c.name)) << "the zip form";
  }
}

TEST_F(ImageCacheTest, ImagesThatCannotBeReadGiveNothingAndStayOutOfTheCache) {
  Write("garbage.png", "not an image");
  Write("empty.png", "");
  Write("folder/inside.png", PngOfWidth(1));
  // Forty bytes hold the PNG signature and the header chunk, 33 bytes together, but none of the
  // pixel data.
  Write("truncated.png", PngOfWidth(8).substr(0, 40));
  for (const std::wstring& path : {Wide(dir_.Join("missing.png")), Wide(dir_.Join("garbage.png")),
                                   Wide(dir_.Join("empty.png")), Wide(dir_.Join("folder")),
                                   Wide(dir_.Join("truncated.png")), std::wstring()}) {
    EXPECT_EQ(GlobalManager::GetImage(path), nullptr) << path;
    // A failed load leaves no entry behind, so a later request starts afresh.
    EXPECT_EQ(GlobalManager::GetCachedImage(path), nullptr) << path;
  }
}

// The path climbs above its start, so it has no zip form and therefore no key to look up or store
// under.
TEST_F(ImageCacheTest, PathsWithoutAZipFormGiveNothingWhileTheZipIsOpen) {
  OpenZipOf({{"a.png", PngOfWidth(1)}});
  EXPECT_EQ(GlobalManager::GetImage(L"..\\a.png"), nullptr);
  EXPECT_EQ(GlobalManager::GetCachedImage(L"..\\a.png"), nullptr);
}

TEST_F(ImageCacheTest, ANewerImageUnderTheSameKeySurvivesTheOldOnesDestruction) {
  std::wstring path = Write("bk.png", PngOfWidth(1));
  std::shared_ptr<ImageInfo> old_image = GlobalManager::GetImage(path);
  ASSERT_NE(old_image, nullptr);
  // Empties the cache while old_image is still held, so the next load makes a second image with
  // the same key.
  GlobalManager::RemoveAllImages();
  EXPECT_EQ(GlobalManager::GetCachedImage(path), nullptr);

  std::shared_ptr<ImageInfo> newer = GlobalManager::GetImage(path);
  ASSERT_NE(newer, nullptr);
  EXPECT_NE(newer, old_image);
  // An image leaves the cache when it is destroyed. The old one must not take the entry with it,
  // since that entry now belongs to the newer image.
  old_image.reset();
  EXPECT_EQ(GlobalManager::GetCachedImage(path), newer);
  EXPECT_EQ(GlobalManager::GetImage(path), newer);
}

TEST_F(ImageCacheTest, GetCachedImageNeverLoads) {
  std::wstring path = Write("bk.png", PngOfWidth(1));
  EXPECT_EQ(GlobalManager::GetCachedImage(path), nullptr);
  // Asking for an image that is not there must not start a load or leave an empty entry.
  EXPECT_EQ(GlobalManager::GetCachedImage(path), nullptr) << "nor did the first look";
  std::shared_ptr<ImageInfo> loaded = GlobalManager::GetImage(path);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(GlobalManager::GetCachedImage(path), loaded);
}

// Length decides first, so "z" comes before "aa". For equal lengths the last characters are
// compared first: "ba" comes before "ab" because a is less than b at the end. The two x\a.png and
// y\a.png keys differ only in their first character, which is reached last. Equal keys are not
// less than each other, as an ordered container requires.
TEST(ImageKeyLess, ShorterKeysFirstThenCharactersFromTheEnd) {
  struct Case {
    const wchar_t* left;
    const wchar_t* right;
    bool less;
  } cases[] = {
      {L"", L"a", true},
      {L"z", L"aa", true},
      {L"aa", L"z", false},
      {L"ba", L"ab", true},
      {L"ab", L"ba", false},
      {L"x\\a.png", L"y\\a.png", true},
      {L"a\\b.png", L"b\\a.png", false},
      {L"same", L"same", false},
  };
  ui::ImageKeyLess less;
  for (const Case& c : cases)
    EXPECT_EQ(less(c.left, c.right), c.less) << c.left << " < " << c.right;
}

}  // namespace
