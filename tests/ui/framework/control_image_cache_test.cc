// Controls take their decoded images from the global image cache.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/code_page_conversion.h"
#include "tests/platform/gdiplus/image_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "ui/core/global_manager.h"
#include "ui/core/image_info.h"
#include "ui/framework/control.h"

namespace {

// Builds a PNG in memory whose width can be recognised after loading. The pixel data is width * 4
// bytes of 0xFF, 12 bytes for a width of 3.
std::string PngOfWidth(uint32_t width) {
  image_fixtures::PngSpec spec;
  spec.width = width;
  spec.rows = image_fixtures::Bytes(width * 4, 0xFF);
  image_fixtures::Bytes bytes = image_fixtures::EncodePng(spec);
  // Copies by range because PNG data contains zero bytes, at which a C string would end.
  return std::string(bytes.begin(), bytes.end());
}

class ControlImageCacheTest : public ::testing::Test {
 protected:
  // resources_ is built from dir_.path(), so dir_ has to be declared before it.
  ControlImageCacheTest() : resources_(tbase::UTF8ToUTF16(dir_.path()), L"") {
    dir_.WriteFile("bk.png", PngOfWidth(3));
  }
  // Runs before the members are destroyed, so the cache is emptied while the directory and the
  // resource setting still exist.
  ~ControlImageCacheTest() override { ui::GlobalManager::RemoveAllImages(); }

  TempDir dir_;
  test::ScopedResourceLanguage resources_;
};

TEST_F(ControlImageCacheTest, ControlsShowingOneFileShareItsImage) {
  ui::Control first;
  ui::Control second;
  first.GetBkImage().file_name = L"bk.png";
  second.GetBkImage().file_name = L"bk.png";

  first.LoadImageInfo(first.GetBkImage());
  second.LoadImageInfo(second.GetBkImage());
  ASSERT_NE(first.GetBkImage().image_info, nullptr);
  EXPECT_EQ(first.GetBkImage().image_info->width, 3);
  // Compares pointers: the second load must return the cached object and not decode an equal copy.
  EXPECT_EQ(second.GetBkImage().image_info, first.GetBkImage().image_info);
}

TEST_F(ControlImageCacheTest, AFileThatCannotBeReadLeavesTheImageEmpty) {
  ui::Control control;
  // The fixture writes bk.png into the resource directory itself, so a path through the parent
  // must not reach it.
  for (const wchar_t* name : {L"missing.png", L"../bk.png", L""}) {
    control.GetBkImage().file_name = name;
    control.LoadImageInfo(control.GetBkImage());
    EXPECT_EQ(control.GetBkImage().image_info, nullptr) << name;
  }
}

TEST_F(ControlImageCacheTest, AttachingTakesOnlyWhatTheCacheStillHolds) {
  ui::Control shown;
  ui::Control scrolled_back;
  shown.GetBkImage().file_name = L"bk.png";
  scrolled_back.GetBkImage().file_name = L"bk.png";

  // Attaching only looks into the cache and does not read the disk, so it finds nothing although
  // bk.png exists.
  scrolled_back.AttachCachedImages();
  EXPECT_EQ(scrolled_back.GetBkImage().image_info, nullptr) << "nothing is loaded";

  shown.LoadImageInfo(shown.GetBkImage());
  scrolled_back.AttachCachedImages();
  ASSERT_NE(scrolled_back.GetBkImage().image_info, nullptr);
  EXPECT_EQ(scrolled_back.GetBkImage().image_info, shown.GetBkImage().image_info);

  scrolled_back.DetachImages();
  EXPECT_EQ(scrolled_back.GetBkImage().image_info, nullptr);
}

}  // namespace
