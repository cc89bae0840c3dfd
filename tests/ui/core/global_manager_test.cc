/*
 * Checks how resource paths are stored and normalised, how files are read from the open zip or
 * from disk, and which zip is opened at start-up. The resource path and the current zip are static
 * state, so the fixture resets both after each test. Lookups in the zip use a cleaned form of the
 * path with forward slashes, and items are named in that form. A zip item is preferred to a disk
 * file of the same path.
 */
#include "ui/core/global_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "tests/ui/core/zip_fixture.h"
#include "ui/core/resource_zip.h"

namespace {

using ui::GlobalManager;

// Widens byte by byte, which is right for ASCII paths only.
std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

class GlobalManagerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    GlobalManager::CloseZip();
    GlobalManager::SetResourcePath(L"");
  }

  void OpenZipOf(const std::vector<ZipFixtureItem>& items) {
    std::string path = dir_.Join("res.zip");
    ASSERT_TRUE(WriteZipFixture(path, items));
    std::wstring wide = Wide(path);
    // Assigning makes this the current zip, which the GlobalManager calls then read from.
    ui::CurrentResourceZip() = ui::OpenZip(wide.c_str(), 0, ui::kZipFromFileName, "");
    ASSERT_TRUE(ui::CurrentResourceZip());
  }

  TempDir dir_;
};

// Either slash counts as a separator at the end, and the one added is a backslash. An empty path
// stays empty and does not become the root.
TEST_F(GlobalManagerTest, ResourcePathGetsOneTrailingSeparator) {
  struct Case {
    const wchar_t* given;
    const wchar_t* stored;
  } cases[] = {
      {L"", L""},
      {L"resources/", L"resources/"},
      {L"resources\\themes\\default", L"resources\\themes\\default\\"},
      {L"x\\", L"x\\"},
  };
  for (const Case& c : cases) {
    GlobalManager::SetResourcePath(c.given);
    EXPECT_EQ(GlobalManager::GetResourcePath(), c.stored) << c.given;
  }
}

// A ".." removes the folder before it, so a/b/c/../../d becomes a/d, but a ".." at the very end is
// kept. A path that climbs above its start has no zip form and gives an empty string: in
// a/../../escape.png the first ".." uses up "a" and the second has nothing left.
TEST_F(GlobalManagerTest, ZipFormOfPaths) {
  struct Case {
    const wchar_t* path;
    const wchar_t* zip_form;
  } cases[] = {
      {L"a/b/../c", L"a/c"},
      {L"./a", L"a"},
      {L"a/..", L"a/.."},
      {L"/a//b", L"a/b"},
      {L"resources\\themes\\default\\main\\..\\public\\a.png",
       L"resources/themes/default/public/a.png"},
      {L"a/b/c/../../d", L"a/d"},
      {L"a/./b", L"a/b"},
      {L"../escape.png", L""},
      {L"a/../../escape.png", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlobalManager::GetZipFilePath(c.path), c.zip_form) << c.path;
  }
}

TEST_F(GlobalManagerTest, ZipItemsWinOverFilesOnDisk) {
  GlobalManager::SetResourcePath(Wide(dir_.Join("resources/themes/default")));
  dir_.WriteFile("resources/themes/default/both.json", "disk");
  dir_.WriteFile("resources/themes/default/disk_only.json", "only on disk");
  // Zip names carry no leading slash, so the first character of the absolute path is cut off.
  std::string root = dir_.path().substr(1) + "/resources/themes/default/";
  OpenZipOf({{root + "both.json", "zip"}, {root + "empty.json", ""}});

  struct Case {
    const wchar_t* path;
    bool found;
    const char* content;
  } cases[] = {
      {L"both.json", true, "zip"},
      {L"disk_only.json", true, "only on disk"},
      {L"empty.json", true, ""},
      {L"missing.json", false, "untouched"},
      {L"..\\..\\..\\resources\\themes\\default\\both.json", false, "untouched"},
  };
  for (const Case& c : cases) {
    // The preset text tells a failed read, which leaves the output alone, from reading an empty
    // item, which succeeds and clears it. The last path climbs out and leads back to an existing
    // item, yet it is refused.
    std::string output = "untouched";
    EXPECT_EQ(GlobalManager::ReadResourceFile(c.path, output), c.found) << c.path;
    EXPECT_EQ(output, c.content) << c.path;
  }
}

TEST_F(GlobalManagerTest, ZipDataIsTheWholeItemOrNothing) {
  // With no zip open, the result is a bad argument and not a missing item.
  EXPECT_EQ(GlobalManager::GetZipData(L"resources\\lang\\en.ini"), nullptr);
  EXPECT_EQ(GlobalManager::GetLastZipResult(), ui::kZipBadArgument);

  std::string text(10000, 'q');
  OpenZipOf({{"resources/lang/en.ini", text}});
  // Backslashes and the "." step are cleaned away before the lookup, so this finds the item.
  HGLOBAL block = GlobalManager::GetZipData(L"resources\\lang\\.\\en.ini");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalManager::GetLastZipResult(), ui::kZipOk);
  // The block is exactly as long as the item, with no terminator, so the text is built with an
  // explicit length. The caller frees the block.
  ASSERT_EQ(GlobalSize(block), text.size());
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(block)), text.size()), text);
  GlobalFree(block);

  EXPECT_EQ(GlobalManager::GetZipData(L"resources\\lang\\xx.ini"), nullptr);
  EXPECT_EQ(GlobalManager::GetLastZipResult(), ui::kZipNotFound);
}

TEST_F(GlobalManagerTest, StartUpPrefersADeliveredZipThroughItsCopy) {
  std::string delivered = dir_.Join("resources.zip");
  std::string copy = dir_.Join("tmp_resources.zip");
  ASSERT_TRUE(WriteZipFixture(delivered, {{"resources/lang/en.ini", "STRING_X=delivered"}}));
  ui::OpenResourceZipFrom(Wide(delivered), Wide(copy));
  ASSERT_TRUE(ui::CurrentResourceZip());
  // The delivered zip is copied byte for byte to the second path.
  EXPECT_EQ(ReadBytes(copy), ReadBytes(delivered));
  std::string text;
  EXPECT_TRUE(GlobalManager::ReadResourceFile(L"resources\\lang\\en.ini", text));
  EXPECT_EQ(text, "STRING_X=delivered");
}

TEST_F(GlobalManagerTest, StartUpFallsBackToTheBuiltInZip) {
  std::string copy = dir_.Join("tmp_resources.zip");
  std::string broken = dir_.Join("broken.zip");
  WriteBytes(broken, "cut off in transfer");
  // The delivered file is absent, is not a zip, or is not a zip and its copy has no folder to go
  // to. In each case a zip holding the language file must still be open afterwards.
  struct Case {
    std::string delivered;
    std::string copy;
  } cases[] = {
      {dir_.Join("absent.zip"), copy},
      {broken, copy},
      {broken, dir_.Join("no_such_folder/tmp_resources.zip")},
  };
  for (const Case& c : cases) {
    ui::OpenResourceZipFrom(Wide(c.delivered), Wide(c.copy));
    ASSERT_TRUE(ui::CurrentResourceZip()) << c.delivered;
    int index = -1;
    EXPECT_EQ(ui::FindZipItem(L"resources/lang/en.ini", &index, nullptr), ui::kZipOk);
  }
}

}  // namespace
